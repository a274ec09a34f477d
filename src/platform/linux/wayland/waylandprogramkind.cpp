#include "platform/linux/wayland/waylandprogramkind.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Kind = FocusedProgramKind;

// App ids as the terminals set them natively, their older names, and the window classes XWayland reports.
constexpr std::array<std::pair<QLatin1StringView, Kind>, 24> terminals{{
    {QLatin1StringView("org.gnome.terminal"), Kind::Terminal},
    {QLatin1StringView("gnome-terminal-server"), Kind::Terminal},
    {QLatin1StringView("gnome-terminal"), Kind::Terminal},
    {QLatin1StringView("org.gnome.console"), Kind::Terminal},
    {QLatin1StringView("kgx"), Kind::Terminal},
    {QLatin1StringView("org.gnome.ptyxis"), Kind::Terminal},
    {QLatin1StringView("com.raggesilver.blackbox"), Kind::Terminal},
    {QLatin1StringView("org.kde.konsole"), Kind::Terminal},
    {QLatin1StringView("konsole"), Kind::Terminal},
    {QLatin1StringView("xfce4-terminal"), Kind::Terminal},
    {QLatin1StringView("org.xfce.terminal"), Kind::Terminal},
    {QLatin1StringView("com.gexperts.tilix"), Kind::Terminal},
    {QLatin1StringView("terminator"), Kind::Terminal},
    {QLatin1StringView("alacritty"), Kind::Terminal},
    {QLatin1StringView("kitty"), Kind::Terminal},
    {QLatin1StringView("org.wezfurlong.wezterm"), Kind::Terminal},
    {QLatin1StringView("foot"), Kind::Terminal},
    {QLatin1StringView("footclient"), Kind::Terminal},
    {QLatin1StringView("st"), Kind::Terminal},
    {QLatin1StringView("st-256color"), Kind::Terminal},
    {QLatin1StringView("xterm"), Kind::TerminalPastingSelection},
    {QLatin1StringView("urxvt"), Kind::TerminalPastingSelection},
    {QLatin1StringView("rxvt"), Kind::TerminalPastingSelection},
    {QLatin1StringView("rxvt-unicode"), Kind::TerminalPastingSelection},
}};

} // namespace

FocusedProgramKind programKindOfAppId(const QString &appId)
{
    const auto found = std::find_if(terminals.begin(), terminals.end(), [&appId](const auto &entry) {
        return appId.compare(entry.first, Qt::CaseInsensitive) == 0;
    });
    return found == terminals.end() ? Kind::Ordinary : found->second;
}
