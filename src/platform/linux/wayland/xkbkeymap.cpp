/*
 * Compiles XKB keymaps through libxkbcommon, either from keymap text or from rule names, keeps
 * each keymap's text form next to it, and answers which key and layout group type a keysym and
 * which modifier bits stand for the program's modifier flags. Both factories make a throwaway
 * context, compile, and hand the raw keymap to the private constructor, which takes ownership and
 * serialises it back to text. find() tries the preferred group and then every group through
 * findInGroup(), which scans all key codes at the unshifted level.
 */
#include "platform/linux/wayland/xkbkeymap.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/wayland/keyboardlayoutnames.h"

#include <xkbcommon/xkbcommon.h>

namespace {

// Compiling needs a context only for its include paths; it is not kept.
std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> newContext()
{
    // The flag keeps libxkbcommon from reading default rule names from environment variables; if
    // creation fails the pointer is null and the deleter is not called.
    return {xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref};
}

} // namespace

std::optional<XkbKeymap> XkbKeymap::fromText(const QByteArray &text)
{
    const auto context = newContext();
    if (!context) {
        return std::nullopt;
    }
    xkb_keymap *keymap = xkb_keymap_new_from_buffer(context.get(), text.constData(), size_t(text.size()),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return std::nullopt;
    }
    return XkbKeymap(keymap);
}

std::optional<XkbKeymap> XkbKeymap::fromNames(const KeyboardLayoutNames &names)
{
    const auto context = newContext();
    if (!context) {
        return std::nullopt;
    }
    const QByteArray model = names.model.toUtf8();
    const QByteArray layout = names.layout.toUtf8();
    const QByteArray variant = names.variant.toUtf8();
    const QByteArray options = names.options.toUtf8();
    // Empty model, variant and options are passed as null so libxkbcommon picks its own defaults
    // for them; the layout is always passed as it stands.
    const xkb_rule_names rules{"evdev", model.isEmpty() ? nullptr : model.constData(), layout.constData(),
                               variant.isEmpty() ? nullptr : variant.constData(),
                               options.isEmpty() ? nullptr : options.constData()};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return std::nullopt;
    }
    return XkbKeymap(keymap);
}

// The shared_ptr unrefs the keymap when the last copy of this object goes, so copies share one
// compiled keymap.
XkbKeymap::XkbKeymap(xkb_keymap *keymap)
    : m_keymap(keymap, &xkb_keymap_unref)
{
    // libxkbcommon returns a malloc'ed string that free() releases; if serialising fails the text
    // stays empty.
    std::unique_ptr<char, decltype(&free)> text(xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1), &free);
    m_text = text ? QByteArray(text.get()) : QByteArray();
}

quint32 XkbKeymap::groupCount() const
{
    return xkb_keymap_num_layouts(m_keymap.get());
}

std::optional<XkbKeymap::Key> XkbKeymap::find(quint32 keysym, quint32 preferredGroup) const
{
    // A preferred group out of range, such as 3 in a two-group keymap, skips straight to the full
    // scan.
    if (preferredGroup < groupCount()) {
        if (const std::optional<Key> key = findInGroup(keysym, preferredGroup)) {
            return key;
        }
    }
    // The preferred group is searched again here and finds nothing new; the first group in order
    // that has the keysym wins.
    for (quint32 group = 0; group < groupCount(); ++group) {
        if (const std::optional<Key> key = findInGroup(keysym, group)) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<XkbKeymap::Key> XkbKeymap::findInGroup(quint32 keysym, quint32 group) const
{
    xkb_keymap *keymap = m_keymap.get();
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= xkb_keymap_max_keycode(keymap); ++keycode) {
        // Only keys that have the group of their own: one with fewer groups would be wrapped to another group.
        if (keycode < 8 || xkb_keymap_num_layouts_for_key(keymap, keycode) <= group) {
            continue;
        }
        const xkb_keysym_t *symbols = nullptr;
        // Level 0 is the unshifted level, so a keysym reachable only with Shift is never found; a
        // count of 0 skips the key.
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, group, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (symbols[i] == keysym) {
                // XKB key codes are Linux event codes plus 8: XKB code 38 gives event code 30. The
                // first match in key-code order wins.
                return Key{keycode - 8, group};
            }
        }
    }
    return std::nullopt;
}

quint32 XkbKeymap::modifierMask(quint64 flags) const
{
    quint32 mask = 0;
    // Command and Control both yield the one Ctrl bit, so flags holding both give the same mask as
    // either alone.
    if (flags & (MacVirtualKeys::commandMask | MacVirtualKeys::controlMask)) {
        mask |= namedModifier(XKB_MOD_NAME_CTRL);
    }
    if (flags & MacVirtualKeys::shiftMask) {
        mask |= namedModifier(XKB_MOD_NAME_SHIFT);
    }
    if (flags & MacVirtualKeys::optionMask) {
        mask |= namedModifier(XKB_MOD_NAME_ALT);
    }
    return mask;
}

quint32 XkbKeymap::namedModifier(const char *name) const
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap.get(), name);
    // A modifier the keymap lacks gives 0, so its flag drops out of the mask; index 2 gives bit 4.
    return index == XKB_MOD_INVALID ? 0 : 1U << index;
}
