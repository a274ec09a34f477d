/*
 * End-to-end tests of the program's status icon on three desktops: an XEmbed tray run by trayer,
 * no tray at all, and a StatusNotifierItem host played by a Python script. Each fixture starts the
 * seeded server, then sets up the desktop's tray, and starts the program only after that. Windows
 * are found from outside through xwininfo, xdotool and the harness's window queries. The popover
 * is told apart by its fixed 500x520 frame and the menu by being any other large window of the
 * process. Clicks and keys drive them, and screenshots of the popover and settings window are
 * saved as artifacts.
 */
#include "programharness.h"
#include "support/qtprinters.h"
#include "support/serverorigin.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

const QString email = QStringLiteral("tray@example.com");
const QString password = QStringLiteral("tray-password");
// The seeded user's starting balance; the StatusNotifier menu test expects it back as the disabled
// "Credits: 4321" entry.
const QString credits = QStringLiteral("4321");
const QString programTitle = QStringLiteral("Lumora Prompt");
const QString settingsTitle = QStringLiteral("Lumora Prompt Settings");
// popoverFrame and menuShown tell the popover from every other window by this exact size, so a
// change to the popover's size must be made here too.
const QSize popoverSize(500, 520);

// The program's icon in the XEmbed tray: a small window of the program's class inside the tray's panel.
std::optional<QRect> trayIconFrame()
{
    QByteArray tree;
    // The tree lists each window with its class pair, its size, its offset to the parent and then
    // its absolute position, which the expression below picks apart.
    run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, &tree);
    // Captures 1 and 2 are width and height; captures 3 and 4 are the absolute position that
    // follows the parent-relative offset. The instance name need only start with the program's
    // class name.
    static const QRegularExpression line(
        QStringLiteral(R"(\("lumora-prompt[^"]*" "Lumora Prompt"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))"));
    QRegularExpressionMatchIterator matches = line.globalMatch(QString::fromUtf8(tree));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // QRect takes x, y, width, height, so the captures are reordered: a line ending in
        // "24x24+4+4  +1250+1" gives QRect(1250, 1, 24, 24).
        const QRect frame(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                          match.captured(2).toInt());
        // Only a window from 9 to 48 pixels on each side counts as the icon, which skips the
        // program's larger windows of the same class; the first match in tree order wins.
        if (frame.width() > 8 && frame.width() <= 48 && frame.height() > 8 && frame.height() <= 48) {
            return frame;
        }
    }
    // Empty until the tray has embedded the icon; startWithIcon polls for this.
    return std::nullopt;
}

// The program's visible windows titled `title` with their frames.
QList<QRect> visibleFrames(const QString &title)
{
    QList<QRect> frames;
    for (const QString &id : visibleWindowsNamed(title)) {
        // Windows whose frame cannot be read are skipped, so the list can be shorter than the ids
        // found.
        if (const std::optional<QRect> frame = windowFrame(id)) {
            frames.append(*frame);
        }
    }
    return frames;
}

std::optional<QRect> popoverFrame()
{
    for (const QRect &frame : visibleFrames(programTitle)) {
        if (frame.size() == popoverSize) {
            return frame;
        }
    }
    return std::nullopt;
}

bool popoverShown()
{
    // Takes no arguments, so the tests hand it to waitUntil directly.
    return popoverFrame().has_value();
}

// The menu: a visible window of the program `pid` that is neither the popover nor the icon.
bool menuShown(qint64 pid)
{
    QByteArray ids;
    run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)},
        &ids);
    // The output ends in a newline, so the split yields a trailing empty id, which is skipped
    // without a frame query.
    for (const QByteArray &id : ids.split('\n')) {
        const std::optional<QRect> frame = id.isEmpty() ? std::nullopt : windowFrame(QString::fromLatin1(id));
        // The size test drops the popover and the more-than-60-pixel bound drops the tray icon,
        // which is at most 48 wide; any other window counts as the menu. A 24x24 icon fails, a
        // 200x180 window passes.
        if (frame && frame->size() != popoverSize && frame->width() > 60 && frame->height() > 60) {
            return true;
        }
    }
    return false;
}

void saveArtifact(QRect frame, const QString &name)
{
    QDir().mkpath(QStringLiteral(E2E_ARTIFACTS_DIR));
    // grabWindow(0) captures the whole root window and copy crops it to `frame` in screen
    // coordinates, so the picture shows whatever is on screen there, overlapping windows included.
    QGuiApplication::primaryScreen()->grabWindow(0).copy(frame).save(QStringLiteral(E2E_ARTIFACTS_DIR) +
                                                                     QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The program with its server; the desktop's tray is set up by the fixtures below, before the program starts,
// since Qt picks the kind of tray once.
class TrayTest : public ::testing::Test
{
protected:
    void startServer()
    {
        // The seeded user's password goes through the environment; signIn sends the same value, so
        // both must stay in step.
        qputenv("WORDLOOM_SEED_PASSWORD", password.toUtf8());
        // Port 0 leaves the choice of port to the server, which announces the one it got.
        server =
            std::make_unique<Child>(QStringLiteral(WORDLOOM_SERVER_PATH),
                                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                                                QStringLiteral(":memory:"), QStringLiteral("--seed-user"), email,
                                                QStringLiteral("--dev"), QStringLiteral("--initial-credits"), credits});
        // The origin is known only from that announcement, so the output is waited for before it
        // is parsed.
        ASSERT_TRUE(server->waitForOutput("listening on")) << server->output().constData();
        origin = announcedServerOrigin(server->output());
        ASSERT_FALSE(origin.isEmpty()) << server->output().constData();
    }

    // Needs startServer first for `origin`; the program restores the session stored here when it
    // starts.
    void signIn() { ASSERT_TRUE(run(QStringLiteral(SIGN_IN_LOCAL_PATH), {origin, email, password})); }

    std::unique_ptr<Child> launch()
    {
        markOnboardingComplete();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the program at this test's server, on top of the test's own environment.
        environment.insert(QString::fromLatin1(testOriginVariable), origin);
        return std::make_unique<Child>(QStringLiteral(LUMORA_PROMPT_PATH), QStringList{}, environment);
    }

    // Starts the program and waits until it has restored (or not found) the stored session.
    std::unique_ptr<Child> startProgram()
    {
        std::unique_ptr<Child> started = launch();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(started->waitForOutput("Auth event: initialSession")) << started->output().constData();
        return started;
    }

    std::unique_ptr<Child> server;
    QString origin;
    // Members are destroyed in reverse order, so the program goes before the server it talks to.
    std::unique_ptr<Child> program;
};

// An XEmbed tray (trayer) at the top right of the screen.
class XEmbedTray : public TrayTest
{
protected:
    void SetUp() override
    {
        startServer();
        // A 32-pixel dock along the top edge, right-aligned and only as wide as its icons; the
        // popover test expects the icon at y = 1 inside it.
        tray = std::make_unique<Child>(
            QStringLiteral("trayer"),
            QStringList{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
        // Gives trayer time to come up, since the program picks its kind of tray once when it
        // starts.
        pump(500);
    }

    // Starts the program and waits for its icon in the tray.
    void startWithIcon()
    {
        program = startProgram();
        ASSERT_TRUE(waitUntil([&] { return trayIconFrame().has_value(); }, 10000)) << program->output().constData();
        // Taken once and reused by clickIcon, so the tests rely on the icon not moving afterwards.
        icon = *trayIconFrame();
        pump(1000);
    }

    // Button 1 opens the popover and button 3 the menu in these tests.
    bool clickIcon(int button) { return clickAt(icon.center(), button); }

    std::unique_ptr<Child> tray;
    QRect icon;
};

TEST_F(XEmbedTray, PrimaryClicksOnTheIconOpenAndCloseThePopoverBesideIt)
{
    signIn();
    startWithIcon();
    EXPECT_EQ(icon.top(), 1) << "the icon sits in the tray's panel at the top of the screen";
    ASSERT_FALSE(popoverShown());

    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(waitUntil(popoverShown, 5000)) << program->output().constData();
    const QRect frame = *popoverFrame();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(frame)) << ::testing::PrintToString(frame);
    // With an icon at (1250, 1, 24, 24), whose bottom is 24, the popover's top must lie from 25 to
    // 39 and its span must cover x 1250 to 1273.
    EXPECT_GT(frame.top(), icon.bottom()) << "the popover opens below the icon: " << ::testing::PrintToString(frame);
    EXPECT_LT(frame.top() - icon.bottom(), 16) << ::testing::PrintToString(frame);
    EXPECT_TRUE(frame.left() <= icon.left() && frame.right() >= icon.right()) << ::testing::PrintToString(frame);
    pump(500);
    saveArtifact(frame, QStringLiteral("popover-signed-in"));

    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(waitUntil([] { return !popoverShown(); }, 5000)) << "a second click closes the popover";

    // Escape and a click elsewhere close it as well; each time it opens again at once.
    struct Closing
    {
        const char *name;
        std::function<bool()> act;
    };
    // The outside click at (100, 600) relies on the popover, opened at the top right, never
    // covering that point.
    const QList<Closing> closings = {
        {"Escape", [] { return pressKeys(QStringLiteral("Escape")); }},
        {"a click outside", [&] { return clickAt(QPoint(100, 600), 1); }},
    };
    for (const Closing &closing : closings) {
        SCOPED_TRACE(closing.name);
        ASSERT_TRUE(clickIcon(1));
        ASSERT_TRUE(waitUntil(popoverShown, 5000));
        pump(300);
        // Each row starts with the popover closed, as the previous row's check left it; an ASSERT
        // failure stops the remaining rows.
        ASSERT_TRUE(closing.act());
        EXPECT_TRUE(waitUntil([] { return !popoverShown(); }, 5000));
    }
}

TEST_F(XEmbedTray, MenuOpensTheSettingsWindowAndQuits)
{
    signIn();
    startWithIcon();

    ASSERT_TRUE(clickIcon(3));
    // Kept as a lambda so both menu openings wait on the same check.
    const auto menuOpen = [&] { return menuShown(program->pid()); };
    ASSERT_TRUE(waitUntil(menuOpen, 5000)) << program->output().constData();
    // A secondary click must open only the menu, not the popover too.
    EXPECT_FALSE(popoverShown());
    // The menu's key for "Settings...".
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(waitUntil([] { return !visibleFrames(settingsTitle).isEmpty(); }, 5000))
        << program->output().constData();
    // It has the keyboard: the program was activated, not only raised.
    const QString settingsWindow = visibleWindowsNamed(settingsTitle).first();
    EXPECT_TRUE(waitUntil(
        [&] {
            QByteArray focus;
            run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &focus);
            return QString::fromLatin1(focus).trimmed() == settingsWindow;
        },
        5000));
    pump(500);
    const QRect settings = visibleFrames(settingsTitle).first();
    // The settings window has a fixed size; a layout change there must be matched here.
    EXPECT_EQ(settings.size(), QSize(520, 480));
    saveArtifact(settings, QStringLiteral("settings-window"));

    // After the menu, a primary click opens the popover again, not the menu.
    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(waitUntil(popoverShown, 5000));
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));

    // The popover must be gone before the next secondary click, or the click could land on the
    // popover instead of opening the menu.
    ASSERT_TRUE(waitUntil([] { return !popoverShown(); }, 5000));
    ASSERT_TRUE(clickIcon(3));
    ASSERT_TRUE(waitUntil(menuOpen, 5000));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+q")));
    // Ctrl+Q, the menu's key for Quit, must end the program with a clean exit within five seconds.
    EXPECT_TRUE(program->waitForCleanExit(5000)) << program->output().constData();
    // The windows went before the models they show.
    EXPECT_FALSE(program->output().contains("TypeError")) << program->output().constData();
}

TEST_F(XEmbedTray, SignedOutPopoverLeadsToTheSettingsWindow)
{
    // No signIn, so the program starts signed out and the popover shows its signed-out state.
    startWithIcon();
    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(waitUntil(popoverShown, 5000));
    pump(500);
    const QRect frame = *popoverFrame();
    saveArtifact(frame, QStringLiteral("popover-signed-out"));

    // "Open Settings to Sign In" sits centred near the bottom of the popover, 48 above its edge.
    ASSERT_TRUE(clickAt(QPoint(frame.center().x(), frame.bottom() - 48 - 20), 1));
    ASSERT_TRUE(waitUntil([] { return !visibleFrames(settingsTitle).isEmpty(); }, 5000))
        << program->output().constData();
    // Opening the settings window also closes the popover.
    EXPECT_FALSE(popoverShown());
}

TEST_F(XEmbedTray, StartingTheProgramAgainOpensThePopoverOfTheRunningOne)
{
    signIn();
    startWithIcon();
    ASSERT_FALSE(popoverShown());

    // launch rather than startProgram: the second instance hands its start to the running one and
    // exits, so it never reports a session.
    const std::unique_ptr<Child> second = launch();
    EXPECT_TRUE(second->waitForCleanExit(5000)) << second->output().constData();
    EXPECT_TRUE(waitUntil(popoverShown, 5000)) << program->output().constData();
}

// A desktop without any tray (GNOME without the AppIndicator extension): the program says so once and opens its
// popover when started again.
class NoTray : public TrayTest
{
protected:
    // No tray process is started, so the program finds no status-icon host.
    void SetUp() override { startServer(); }
};

TEST_F(NoTray, TheProgramSaysSoOnceAndASecondStartOpensThePopoverAtThePointer)
{
    signIn();
    program = startProgram();
    pump(1000);
    // Exactly one notice, even after a second of running.
    EXPECT_EQ(program->output().count("This desktop shows no status icons"), 1) << program->output().constData();
    // The pointer is moved first, so the popover opened by the second start can be checked to span
    // x = 300.
    ASSERT_TRUE(
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("400")}));

    const std::unique_ptr<Child> second = launch();
    EXPECT_TRUE(second->waitForCleanExit(5000)) << second->output().constData();
    ASSERT_TRUE(waitUntil(popoverShown, 5000)) << program->output().constData();
    const QRect frame = *popoverFrame();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(frame)) << ::testing::PrintToString(frame);
    EXPECT_TRUE(frame.left() <= 300 && frame.right() >= 300) << ::testing::PrintToString(frame);
}

// A StatusNotifierItem host on the session bus, as KDE, Xfce and GNOME with the AppIndicator extension have; the
// test plays the panel through tests/e2e/program/statusnotifierhost.py.
class StatusNotifierTray : public TrayTest
{
protected:
    void SetUp() override
    {
        startServer();
        // The host must be watching before the program starts, since the program chooses its tray
        // kind once.
        host = std::make_unique<Child>(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(HOST_SCRIPT)});
        ASSERT_TRUE(host->waitForOutput("watching")) << host->output().constData();
        signIn();
        program = startProgram();
        ASSERT_TRUE(host->waitForOutput("registered")) << host->output().constData();
        pump(1000);
    }

    // Sends a command to the host and returns its answer lines.
    QStringList ask(const QByteArray &command, const QByteArray &lastLine)
    {
        // Output before the command is skipped, so only this command's answer is returned.
        const qsizetype before = host->output().size();
        host->writeLine(command);
        // The wait's result is not checked: on timeout whatever arrived is returned, and the
        // caller's checks fail instead.
        waitUntil([&] { return host->output().mid(before).contains(lastLine); }, 5000);
        return QString::fromUtf8(host->output().mid(before)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<Child> host;
};

TEST_F(StatusNotifierTray, MenuShowsTheBalanceAndItsCommandsInOrder)
{
    QStringList shown;
    for (const QString &line : ask("menu", "end")) {
        static const QRegularExpression entry(QStringLiteral("^entry \\d+ (true|false) (.*)$"));
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch()) {
            // Disabled entries get " (off)" and separators arrive as "-": "entry 1 false Credits:
            // 4321" becomes "Credits: 4321 (off)".
            shown.append(match.captured(2) +
                         (match.captured(1) == QStringLiteral("false") ? QStringLiteral(" (off)") : QString()));
        }
    }
    const QString separator = QStringLiteral("-");
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Credits: ") + credits + QStringLiteral(" (off)"), separator,
                                  QStringLiteral("Improve Selected Text"), QStringLiteral("Show Popover"), separator,
                                  QStringLiteral("Check for Updates..."), QStringLiteral("Settings..."), separator,
                                  QStringLiteral("Quit")}))
        << host->output().constData();

    ask("click Settings...", "done");
    EXPECT_TRUE(waitUntil([] { return !visibleFrames(settingsTitle).isEmpty(); }, 5000))
        << program->output().constData();
}

TEST_F(StatusNotifierTray, ActivationOpensThePopoverAtThePointer)
{
    ASSERT_TRUE(
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("200")}));
    // Activation at the pointer's own position; the popover must then span x = 640 and open below
    // y = 200.
    ask("activate 640 200", "done");
    ASSERT_TRUE(waitUntil(popoverShown, 5000)) << program->output().constData();
    const QRect frame = *popoverFrame();
    EXPECT_TRUE(frame.left() <= 640 && frame.right() >= 640 && frame.top() > 200) << ::testing::PrintToString(frame);

    // Quit through the host's menu must also end the program cleanly.
    ask("click Quit", "done");
    EXPECT_TRUE(program->waitForCleanExit(5000)) << program->output().constData();
}

} // namespace
