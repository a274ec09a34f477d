#pragma once

#include <QCoroTask>
#include <QString>

// What reading a selection of the focused application gave.
struct SelectionRead
{
    enum class Outcome
    {
        Text,             // `text` holds the selection (possibly empty)
        NoFocusedElement, // nothing focused owns a selection here; `errorValue` says why
        NoSelectedText,   // the owner gave no text; `errorValue` says why
    };

    Outcome outcome = Outcome::NoFocusedElement;
    QString text;
    QString errorValue;

    // A read that gave no text, for the reason `errorValue`.
    static SelectionRead failed(Outcome outcome, const char *errorValue)
    {
        return {outcome, {}, QString::fromLatin1(errorValue)};
    }
};

// The kind of program that has the keyboard focus, as far as copying and pasting are concerned.
enum class FocusedProgramKind
{
    Ordinary,                // copies with Ctrl+C and pastes with Ctrl+V
    Terminal,                // Ctrl+C interrupts: copies with Ctrl+Shift+C and pastes with Ctrl+Shift+V
    TerminalPastingSelection // a terminal without a copy key whose selection is always the published selection
                             // (PRIMARY), which it pastes with Shift+Insert
};

// Reading the selection of other applications, and the permission that needs.
class Accessibility
{
public:
    Accessibility() = default;
    virtual ~Accessibility();
    Accessibility(const Accessibility &) = delete;
    Accessibility &operator=(const Accessibility &) = delete;

    // Whether the program may read selections and post keystrokes to other applications. Asked afresh each time.
    virtual bool isProcessTrusted() = 0;
    // The same check, showing the system's own permission prompt where the platform has one.
    virtual bool isProcessTrustedWithPrompt() = 0;
    // Empty when trust can be granted in the system settings; otherwise a sentence saying why this desktop
    // cannot be supported (for example a Wayland session without X11 access).
    virtual QString unsupportedReason() = 0;
    // Empty when the program reaches every application of the session; otherwise a sentence saying which ones it
    // reaches (in a Wayland session: X11 programs only).
    virtual QString sessionLimitation() = 0;

    // The selected text of the focused element, asked through the desktop's accessibility interface. Bounded, and
    // never blocks the main thread; a desktop without that interface answers NoFocusedElement at once.
    virtual QCoro::Task<SelectionRead> readFocusedElementSelection() = 0;
    // The selection that the program of the focused window offers to others (PRIMARY on X11), with a bounded wait.
    // A selection owned by any other program is not read: it is what the user highlighted elsewhere, earlier.
    virtual QCoro::Task<SelectionRead> readFocusedWindowSelection() = 0;

    virtual FocusedProgramKind focusedProgramKind() = 0;
    // Offers `text` as the selection that Shift+Insert and the middle button paste (PRIMARY on X11).
    virtual void publishSelection(const QString &text) = 0;
};
