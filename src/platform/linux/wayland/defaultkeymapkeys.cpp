#include "platform/linux/wayland/defaultkeymapkeys.h"

#include "platform/linux/macvirtualkeys.h"

#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace DefaultKeymapKeys {

std::optional<int> keyCode(quint32 xkbKey)
{
    static const auto keymap = [] {
        xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_keymap *map = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        xkb_context_unref(context);
        return std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>(map, &xkb_keymap_unref);
    }();
    const xkb_keysym_t *symbols = nullptr;
    if (!keymap || xkb_keymap_key_get_syms_by_level(keymap.get(), xkbKey, 0, 0, &symbols) < 1) {
        return std::nullopt;
    }
    return MacVirtualKeys::keyCode(symbols[0]);
}

} // namespace DefaultKeymapKeys
