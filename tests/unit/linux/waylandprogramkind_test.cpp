// What the activated window's app id says about copying and pasting in it, and the sentence a compositor that lacks
// a needed protocol gets.
#include "platform/linux/wayland/waylandaccessibility.h"
#include "platform/linux/wayland/waylandprogramkind.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

using Kind = FocusedProgramKind;

// programKindOfAppId compares whole app ids, not substrings. The Ordinary rows contain part of a
// terminal's id yet are not terminals, and an empty id is Ordinary.
TEST(WaylandProgramKindTest, TerminalsAreKnownByTheirAppIds)
{
    struct Row
    {
        const char *appId;
        Kind kind;
    };
    const QList<Row> rows = {
        {"org.gnome.Terminal", Kind::Terminal},
        {"org.gnome.Console", Kind::Terminal},
        {"kgx", Kind::Terminal},
        {"org.kde.konsole", Kind::Terminal},
        {"xfce4-terminal", Kind::Terminal},
        {"com.gexperts.Tilix", Kind::Terminal},
        {"terminator", Kind::Terminal},
        {"Alacritty", Kind::Terminal},
        {"kitty", Kind::Terminal},
        {"org.wezfurlong.wezterm", Kind::Terminal},
        {"foot", Kind::Terminal},
        {"footclient", Kind::Terminal},
        // Under XWayland the compositor reports the window class.
        {"XTerm", Kind::TerminalPastingSelection},
        {"URxvt", Kind::TerminalPastingSelection},
        // Names that only contain a terminal's are other programs.
        {"org.gnome.TextEditor", Kind::Ordinary},
        {"footprint", Kind::Ordinary},
        {"org.kde.konsolekalendar", Kind::Ordinary},
        {"firefox", Kind::Ordinary},
        {"", Kind::Ordinary},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(programKindOfAppId(QString::fromUtf8(row.appId)), row.kind) << row.appId;
    }
}

TEST(WaylandProgramKindTest, AnUnsupportedCompositorIsToldWhatItLacks)
{
    struct Row
    {
        bool hasDataControl;
        bool canSendKeystrokes;
        QList<const char *> named;
    };
    // unsupportedReasonFor gives an empty text only when both features are present. Otherwise the
    // text names each missing one: "clipboard" for missing data-control and "keys" for no way to
    // send keystrokes.
    const QList<Row> rows = {
        {true, true, {}},
        {false, true, {"clipboard"}},
        {true, false, {"keys"}},
        {false, false, {"clipboard", "keys"}},
    };
    for (const Row &row : rows) {
        const QString reason = WaylandAccessibility::unsupportedReasonFor(row.hasDataControl, row.canSendKeystrokes);
        SCOPED_TRACE(reason.toStdString());
        // Emptiness must match exactly: a reason is given if and only if something is named.
        EXPECT_EQ(reason.isEmpty(), row.named.isEmpty());
        for (const char *word : row.named) {
            EXPECT_TRUE(reason.contains(QString::fromUtf8(word))) << word;
        }
    }
}

} // namespace
