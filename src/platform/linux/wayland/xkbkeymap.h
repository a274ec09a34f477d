#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <optional>

struct KeyboardLayoutNames;
struct xkb_keymap;

// A compiled XKB keymap with its text, and the lookups that turn a wanted symbol into the key that types it.
class XkbKeymap
{
public:
    // The key that types a symbol: its Linux input event code (the XKB key code less 8) and the layout group in
    // which it does.
    struct Key
    {
        quint32 eventCode = 0;
        quint32 group = 0;
    };

    // None when the text or the names do not compile.
    static std::optional<XkbKeymap> fromText(const QByteArray &text);
    static std::optional<XkbKeymap> fromNames(const KeyboardLayoutNames &names);

    // The keymap as XKB text, the form the compositor exchanges.
    const QByteArray &text() const { return m_text; }
    quint32 groupCount() const;

    // The key whose unshifted symbol is `keysym`, looked for in `preferredGroup` first and then in the other groups
    // in order; none when no key has it.
    std::optional<Key> find(quint32 keysym, quint32 preferredGroup) const;
    // The XKB modifier mask for the program's modifier flags: Command and Control give Control, Shift gives Shift,
    // Option gives Alt.
    quint32 modifierMask(quint64 flags) const;

private:
    explicit XkbKeymap(xkb_keymap *keymap);
    std::optional<Key> findInGroup(quint32 keysym, quint32 group) const;
    quint32 namedModifier(const char *name) const;

    std::shared_ptr<xkb_keymap> m_keymap;
    QByteArray m_text;
};
