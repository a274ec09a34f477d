// The start-up choice of platform services: from the session's environment and what its compositor offers.
#include "platform/linux/sessionplatformchoice.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

using Platform = SessionPlatformChoice::Platform;
using Keystrokes = SessionPlatformChoice::Keystrokes;

// Builds an environment holding only the given variables, so nothing from the machine running the
// tests leaks into a case. An empty list gives an empty environment, which the NoSessionAtAll case
// uses.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables) {
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    return environment;
}

// Each list is the set of Wayland global interface names a compositor advertises. This one has
// data-control, a virtual keyboard and the layer shell.
const QList<QByteArray> sway = {"wl_compositor", "wl_seat", "zwlr_data_control_manager_v1",
                                "zwp_virtual_keyboard_manager_v1", "zwlr_layer_shell_v1"};
// Like sway, but keystrokes go through the fake-input interface instead of the virtual keyboard,
// so the KWin rows expect Keystrokes::FakeInput.
const QList<QByteArray> kwin = {"wl_compositor", "wl_seat", "zwlr_data_control_manager_v1", "org_kde_kwin_fake_input",
                                "zwlr_layer_shell_v1"};
// KWin to a program its desktop entry does not grant fake input.
const QList<QByteArray> kwinUngranted = {"wl_compositor", "wl_seat", "zwlr_data_control_manager_v1",
                                         "zwlr_layer_shell_v1"};
// GNOME's compositor: neither data-control nor a way to send keys.
const QList<QByteArray> mutter = {"wl_compositor", "wl_seat", "zwp_primary_selection_device_manager_v1"};
// Lacks the seat and the layer shell, yet the row using it still expects the native Wayland
// platform. Only the layerShell flag and the log line change.
const QList<QByteArray> swayWithoutLayerShell = {"wl_compositor", "zwlr_data_control_manager_v1",
                                                 "zwp_virtual_keyboard_manager_v1"};

// One session: its environment, the offered interfaces, and the platform, keystroke method and
// toolkit platform that choose is expected to give.
struct Case
{
    const char *name;
    QProcessEnvironment environment;
    // nullopt means the compositor could not be reached at all, which is different from an empty
    // list of interfaces.
    std::optional<QList<QByteArray>> offered;
    Platform platform;
    Keystrokes keystrokes;
    // The toolkit platform to force. Empty is expected where the user already set QT_QPA_PLATFORM,
    // where there is no session at all, and where the session is unsupported.
    QByteArray toolkitPlatform;
};

class SessionPlatformChoiceTest : public testing::TestWithParam<Case>
{};

TEST_P(SessionPlatformChoiceTest, ChoosesTheServicesAndTheToolkitPlatform)
{
    const Case &testCase = GetParam();
    const SessionPlatformChoice choice = SessionPlatformChoice::choose(testCase.environment, testCase.offered);
    EXPECT_EQ(choice.platform, testCase.platform);
    EXPECT_EQ(choice.keystrokes, testCase.keystrokes);
    EXPECT_EQ(choice.toolkitPlatform, testCase.toolkitPlatform);
    // Only a Wayland session that lacks something explains itself to the user.
    const bool limited = testCase.platform == Platform::XWayland || testCase.platform == Platform::Unsupported;
    EXPECT_EQ(choice.explanation.isEmpty(), !limited) << choice.explanation.toStdString();
    // Every choice except plain X11 writes a log line, including a fully native Wayland one. A
    // plain X11 session logs nothing.
    EXPECT_EQ(choice.logLine.isEmpty(), testCase.platform == Platform::X11);
}

// The rows show the rule. A Wayland session with data-control and a way to send keys stays native.
// A session lacking either, or one whose compositor is unreachable, falls back to XWayland when
// DISPLAY is set, and is Unsupported otherwise. DISPLAY without any Wayland variable is X11. The
// last argument names each instance after its case, so gtest needs each name to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionPlatformChoiceTest,
    testing::Values(
        Case{"X11Session", environmentOf({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}), std::nullopt, Platform::X11,
             Keystrokes::None, "xcb"},
        Case{"X11SessionWithTheUsersToolkitPlatform",
             environmentOf({{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}), std::nullopt, Platform::X11,
             Keystrokes::None, ""},
        Case{"NoSessionAtAll", environmentOf({}), std::nullopt, Platform::X11, Keystrokes::None, ""},
        Case{"Sway", environmentOf({{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_SESSION_TYPE", "wayland"}}), sway,
             Platform::Wayland, Keystrokes::VirtualKeyboard, "wayland"},
        Case{"SwayWithXWayland", environmentOf({{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}}), sway,
             Platform::Wayland, Keystrokes::VirtualKeyboard, "wayland"},
        Case{"SwayWhereTheUserAskedForXcb",
             environmentOf({{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}, {"QT_QPA_PLATFORM", "xcb"}}), sway,
             Platform::Wayland, Keystrokes::VirtualKeyboard, ""},
        Case{"SessionTypeAloneMakesItWayland", environmentOf({{"XDG_SESSION_TYPE", "wayland"}}), sway,
             Platform::Wayland, Keystrokes::VirtualKeyboard, "wayland"},
        Case{"SwayWithoutLayerShellStaysNative", environmentOf({{"WAYLAND_DISPLAY", "wayland-1"}}),
             swayWithoutLayerShell, Platform::Wayland, Keystrokes::VirtualKeyboard, "wayland"},
        Case{"KWinGrantingFakeInput", environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "KDE"}}),
             kwin, Platform::Wayland, Keystrokes::FakeInput, "wayland"},
        Case{"KWinWithoutTheGrant",
             environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}, {"XDG_CURRENT_DESKTOP", "KDE"}}),
             kwinUngranted, Platform::XWayland, Keystrokes::None, "xcb"},
        Case{"Gnome", environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), mutter, Platform::XWayland,
             Keystrokes::None, "xcb"},
        Case{"GnomeWithoutXWayland", environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}}), mutter, Platform::Unsupported,
             Keystrokes::None, ""},
        Case{"CompositorUnreachable", environmentOf({{"WAYLAND_DISPLAY", "wayland-9"}, {"DISPLAY", ":0"}}),
             std::nullopt, Platform::XWayland, Keystrokes::None, "xcb"},
        Case{"CompositorUnreachableWithoutXWayland", environmentOf({{"XDG_SESSION_TYPE", "wayland"}}), std::nullopt,
             Platform::Unsupported, Keystrokes::None, ""}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The explanation names exactly what the compositor lacks, so the user can tell which compositor feature is missing.
TEST(SessionPlatformChoiceExplanationTest, NamesTheMissingProtocols)
{
    // DISPLAY is set, so each lack below falls back to XWayland and receives an explanation.
    const QProcessEnvironment xwayland = environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}});
    // An interface list, and which of the two missing features its explanation must name.
    struct Lack
    {
        QList<QByteArray> offered;
        bool namesDataControl;
        bool namesKeystrokes;
    };
    // The mutter list lacks both features. The other two lists offer only data-control or only the
    // virtual keyboard, so each is missing exactly one feature.
    for (const Lack &lack : {Lack{mutter, true, true}, Lack{{"zwlr_data_control_manager_v1"}, false, true},
                             Lack{{"zwp_virtual_keyboard_manager_v1"}, true, false}}) {
        const QString explanation = SessionPlatformChoice::choose(xwayland, lack.offered).explanation;
        EXPECT_EQ(explanation.contains(QStringLiteral("data-control")), lack.namesDataControl)
            << explanation.toStdString();
        EXPECT_EQ(explanation.contains(QStringLiteral("send keys")), lack.namesKeystrokes) << explanation.toStdString();
        // In each row the explanation also says that the fallback reaches X11 programs only.
        EXPECT_TRUE(explanation.contains(QStringLiteral("X11 programs only"))) << explanation.toStdString();
    }
}

TEST(SessionPlatformChoiceExplanationTest, OnKdeSaysHowToGetFakeInputAndElsewhereNot)
{
    // This is KDE without the fake-input grant and without DISPLAY, so there is no XWayland to
    // fall back to. The explanation tells the user how to obtain the grant and that there is no
    // X11 access.
    const QString kde =
        SessionPlatformChoice::choose(environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "KDE"}}),
                                      kwinUngranted)
            .explanation;
    EXPECT_TRUE(kde.contains(QStringLiteral("desktop entry"))) << kde.toStdString();
    EXPECT_TRUE(kde.contains(QStringLiteral("no X11 access"))) << kde.toStdString();

    const QString gnome =
        SessionPlatformChoice::choose(environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), mutter)
            .explanation;
    // The GNOME environment does not set XDG_CURRENT_DESKTOP to KDE, so its explanation leaves the
    // desktop-entry advice out.
    EXPECT_FALSE(gnome.contains(QStringLiteral("desktop entry"))) << gnome.toStdString();
}

TEST(SessionPlatformChoiceExplanationTest, AnUnreachableCompositorIsNotBlamedForMissingProtocols)
{
    const QString explanation =
        SessionPlatformChoice::choose(environmentOf({{"WAYLAND_DISPLAY", "wayland-9"}}), std::nullopt).explanation;
    // With nullopt as the offered list, the explanation reports the failed connection and names no
    // protocol, since nothing is known about what the compositor offers.
    EXPECT_TRUE(explanation.contains(QStringLiteral("could not connect"))) << explanation.toStdString();
    EXPECT_FALSE(explanation.contains(QStringLiteral("data-control"))) << explanation.toStdString();
}

TEST(SessionPlatformChoiceExplanationTest, TheNativeLogLineSaysWhetherThePanelCanShow)
{
    const QProcessEnvironment wayland = environmentOf({{"WAYLAND_DISPLAY", "wayland-1"}});
    // layerShell follows whether zwlr_layer_shell_v1 is offered. Its absence keeps the native
    // platform but is reported in the log line.
    EXPECT_TRUE(SessionPlatformChoice::choose(wayland, sway).layerShell);
    EXPECT_FALSE(SessionPlatformChoice::choose(wayland, swayWithoutLayerShell).layerShell);
    EXPECT_TRUE(SessionPlatformChoice::choose(wayland, swayWithoutLayerShell)
                    .logLine.contains(QStringLiteral("no status panel")));
}

} // namespace
