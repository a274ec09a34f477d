#include "platform/linux/x11/x11keyboardlayout.h"

#include "runtime/logger.h"

#include <memory>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

struct ContextDeleter
{
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};

struct StateDeleter
{
    void operator()(xkb_state *state) const { xkb_state_unref(state); }
};

} // namespace

X11KeyboardLayout X11KeyboardLayout::current(xcb_connection_t *connection)
{
    X11KeyboardLayout layout;
    if (!connection || xcb_connection_has_error(connection) ||
        !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return layout;
    }
    const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (!context || device < 0) {
        return layout;
    }
    layout.m_keymap.reset(
        xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!layout.m_keymap) {
        Log::line(u"X11KeyboardLayout", QStringLiteral("Could not read the keyboard map through XKB"));
        return layout;
    }
    layout.m_device = device;
    return layout.withActiveGroup(connection);
}

X11KeyboardLayout X11KeyboardLayout::withActiveGroup(xcb_connection_t *connection) const
{
    X11KeyboardLayout layout = *this;
    if (!m_keymap || m_device < 0 || !connection || xcb_connection_has_error(connection)) {
        return layout;
    }
    const std::unique_ptr<xkb_state, StateDeleter> state(
        xkb_x11_state_new_from_device(m_keymap.get(), connection, m_device));
    if (state) {
        layout.m_group = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    }
    return layout;
}

X11KeyboardLayout X11KeyboardLayout::fromRules(const char *layouts, quint32 group)
{
    X11KeyboardLayout layout;
    const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) {
        return layout;
    }
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    layout.m_keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
                          xkb_keymap_unref);
    layout.m_group = group;
    return layout;
}

quint8 X11KeyboardLayout::keycodeFor(quint32 keysym) const
{
    if (!m_keymap) {
        return 0;
    }
    if (const quint8 inActiveGroup = keycodeInGroup(keysym, m_group)) {
        return inActiveGroup;
    }
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(m_keymap.get());
    for (xkb_layout_index_t group = 0; group < groups; ++group) {
        if (const quint8 keycode = keycodeInGroup(keysym, group)) {
            return keycode;
        }
    }
    return 0;
}

quint8 X11KeyboardLayout::keycodeInGroup(quint32 keysym, quint32 group) const
{
    xkb_keymap *keymap = m_keymap.get();
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= last; ++keycode) {
        // A key with fewer groups than `group` wraps around, as the server does when the key is pressed.
        const xkb_keysym_t *symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, group, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (symbols[i] == keysym) {
                return quint8(keycode);
            }
        }
    }
    return 0;
}

quint32 X11KeyboardLayout::groupCount() const
{
    return m_keymap ? xkb_keymap_num_layouts(m_keymap.get()) : 0;
}

quint32 X11KeyboardLayout::baseKeysym(quint8 keycode) const
{
    const xkb_keysym_t *symbols = nullptr;
    if (!m_keymap || xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, 0, &symbols) < 1) {
        return 0;
    }
    return symbols[0];
}

QString X11KeyboardLayout::keyName(quint32 keysym)
{
    char name[64] = {};
    if (xkb_keysym_get_name(xkb_keysym_to_upper(keysym), name, sizeof name) <= 0) {
        return QStringLiteral("0x%1").arg(keysym, 0, 16);
    }
    return QString::fromLatin1(name);
}
