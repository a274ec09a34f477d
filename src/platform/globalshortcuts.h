#pragma once

#include <QString>

#include <functional>
#include <optional>

// A key combination in macOS's numbering: a virtual key code (34 is I, 32 is U) and a modifier mask
// (Command 0x100000, Shift 0x20000, Option 0x80000, Control 0x40000). On Linux, Command means Control.
struct KeyCombination
{
    int keyCode = 0;
    quint64 modifiers = 0;

    bool operator==(const KeyCombination &) const = default;
};

// What registering a combination came to. Converts to true exactly when it was registered.
struct ShortcutRegistration
{
    enum class Outcome
    {
        Registered,             // active now (or removed by the user: nothing to register)
        TakenByAnotherProgram,  // another program holds the combination
        TakenByAnotherShortcut, // another shortcut of this program has it
        KeyNotOnKeyboard,       // no key of the current keyboard layout produces its key
        Unavailable,            // the desktop offers no way to register shortcuts
    };

    Outcome outcome = Outcome::Registered;

    explicit operator bool() const { return outcome == Outcome::Registered; }
};

// Named system-wide shortcuts. The user's own combination for a name is kept in the user defaults and replaces
// the default until cleared.
class GlobalShortcuts
{
public:
    GlobalShortcuts() = default;
    virtual ~GlobalShortcuts();
    GlobalShortcuts(const GlobalShortcuts &) = delete;
    GlobalShortcuts &operator=(const GlobalShortcuts &) = delete;

    // Declares `name` with its default and runs `onKeyDown` on the main thread each time its combination is
    // pressed anywhere on the desktop. When the combination could not be registered (for example, another program
    // holds it) the declaration stays, so a later change of combination can still succeed.
    virtual ShortcutRegistration declare(const QString &name, KeyCombination defaultCombination,
                                         std::function<void()> onKeyDown) = 0;
    // The combination in effect for `name`; none when the user removed it.
    virtual std::optional<KeyCombination> combination(const QString &name) = 0;
    // Registers the user's combination (none removes it) in place of the old one and stores it. When it cannot be
    // registered, the old combination stays registered and stored.
    virtual ShortcutRegistration setCombination(const QString &name, std::optional<KeyCombination> combination) = 0;
    // The combination as users write it, for example "Ctrl+Shift+I".
    virtual QString displayText(KeyCombination combination) = 0;
    // The virtual key code of the key the desktop reported as `nativeKey` (an X key code on X11), as a recorder
    // stores it; none for a key without one.
    virtual std::optional<int> keyCodeForNativeKey(quint32 nativeKey) = 0;
};
