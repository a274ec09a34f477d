#include "platform/linux/x11/x11programkind.h"

#include "platform/linux/x11/xcbreply.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace {

using Kind = FocusedProgramKind;

constexpr std::array<std::pair<const char *, Kind>, 17> terminals{{
    {"gnome-terminal", Kind::Terminal},
    {"gnome-terminal-server", Kind::Terminal},
    {"konsole", Kind::Terminal},
    {"xfce4-terminal", Kind::Terminal},
    {"tilix", Kind::Terminal},
    {"com.gexperts.tilix", Kind::Terminal},
    {"terminator", Kind::Terminal},
    {"alacritty", Kind::Terminal},
    {"kitty", Kind::Terminal},
    {"org.wezfurlong.wezterm", Kind::Terminal},
    {"wezterm", Kind::Terminal},
    {"st", Kind::Terminal},
    {"st-256color", Kind::Terminal},
    {"xterm", Kind::TerminalPastingSelection},
    {"urxvt", Kind::TerminalPastingSelection},
    {"rxvt", Kind::TerminalPastingSelection},
    {"rxvt-unicode", Kind::TerminalPastingSelection},
}};

std::optional<Kind> kindOfName(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    const auto found =
        std::find_if(terminals.begin(), terminals.end(), [&lower](const auto &entry) { return lower == entry.first; });
    return found == terminals.end() ? std::nullopt : std::optional(found->second);
}

// WM_CLASS of `window`: two strings ending in NUL, instance then class. None when the window has none.
std::optional<std::pair<QByteArray, QByteArray>> windowClassOf(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || xcb_get_property_value_length(reply.get()) == 0) {
        return std::nullopt;
    }
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    const QList<QByteArray> names = value.split('\0');
    return std::pair(names.value(0), names.value(1));
}

xcb_window_t parentOf(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
}

} // namespace

FocusedProgramKind programKindOfWindowClass(const QByteArray &instance, const QByteArray &windowClass)
{
    return kindOfName(windowClass).value_or(kindOfName(instance).value_or(Kind::Ordinary));
}

FocusedProgramKind programKindOfWindow(xcb_connection_t *connection, std::uint32_t window)
{
    // A focused child window (a toolkit's focus proxy) carries no WM_CLASS: its top-level does.
    for (int depth = 0; window != XCB_NONE && depth < 16; ++depth) {
        if (const auto names = windowClassOf(connection, window)) {
            return programKindOfWindowClass(names->first, names->second);
        }
        window = parentOf(connection, window);
    }
    return Kind::Ordinary;
}
