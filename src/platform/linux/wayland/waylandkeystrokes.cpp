#include "platform/linux/wayland/waylandkeystrokes.h"

#include "platform/linux/wayland/kdefakeinputkeyboard.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandvirtualkeyboard.h"
#include "runtime/logger.h"

WaylandKeystrokes WaylandKeystrokes::choose(WaylandConnection &connection)
{
    if (std::unique_ptr<WaylandVirtualKeyboard> virtualKeyboard = WaylandVirtualKeyboard::create(connection)) {
        Log::line(u"WaylandKeyboard", QStringLiteral("Keystrokes through a virtual keyboard"));
        return {std::move(virtualKeyboard), {}};
    }
    if (std::unique_ptr<KdeFakeInputKeyboard> fakeInput = KdeFakeInputKeyboard::create(connection)) {
        Log::line(u"WaylandKeyboard", QStringLiteral("Keystrokes through KDE fake-input"));
        return {std::move(fakeInput), {}};
    }
    const QString missing = QStringLiteral(
        "The compositor lets this program send no keystrokes: it offers neither a virtual keyboard "
        "(zwp_virtual_keyboard_manager_v1) nor KDE fake-input (org_kde_kwin_fake_input, which KWin grants only to a "
        "program installed with its desktop entry), so copying and pasting by keystroke does not work.");
    Log::line(u"WaylandKeyboard",
              QStringLiteral("No keystrokes: neither a virtual keyboard nor fake-input is offered"));
    return {nullptr, missing};
}
