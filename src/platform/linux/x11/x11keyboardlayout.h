#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
struct xkb_keymap;

// The X server's keyboard map as it is now, with the group (layout) that is active, read through XKB. With several
// layouts ("us,dvorak", "ru,us") a key produces different symbols in each group; synthetic keys and grabs must use
// the key that produces the symbol in the active group, or the target sees another shortcut.
class X11KeyboardLayout
{
public:
    // Reads the core keyboard's map and active group from `connection`; an empty layout (every lookup 0) when the
    // server has no XKB or the connection is unusable. Reading the map takes several round trips: a caller that
    // needs it often keeps it in an X11KeyboardLayoutCache.
    static X11KeyboardLayout current(xcb_connection_t *connection);
    // This map with the group that is active on the server now (one round trip); the map itself is not read again.
    X11KeyboardLayout withActiveGroup(xcb_connection_t *connection) const;
    // The map the XKB rules give for `layouts` (for example "us,dvorak"), with `group` active, as the server would
    // build it; an empty layout when the rules cannot build it.
    static X11KeyboardLayout fromRules(const char *layouts, quint32 group);

    // The key code that produces `keysym` on its first level in the active group; when no key does, the first key
    // that produces it in another group (toolkits read shortcuts of non-Latin layouts that way). 0 when none does.
    quint8 keycodeFor(quint32 keysym) const;
    quint32 activeGroup() const { return m_group; }
    quint32 groupCount() const;
    // The symbol of the key's first level in the first group, as core clients read the key; 0 for no symbol.
    quint32 baseKeysym(quint8 keycode) const;
    bool isEmpty() const { return !m_keymap; }

    // The name users know a key by: "I", "F1", "Return".
    static QString keyName(quint32 keysym);

private:
    quint8 keycodeInGroup(quint32 keysym, quint32 group) const;

    std::shared_ptr<xkb_keymap> m_keymap;
    std::int32_t m_device = -1; // the XKB device the map was read from; -1 for a map built from rules
    quint32 m_group = 0;
};
