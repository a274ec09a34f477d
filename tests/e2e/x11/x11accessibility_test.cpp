// X11Accessibility and X11PrimarySelection against the test session's X server: PRIMARY owned by a line edit of this
// process, by another client (xclip), or by a scripted owner on a connection of its own, focused or not.
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/x11/x11accessibility.h"
#include "platform/linux/x11/x11atoms.h"
#include "platform/linux/x11/x11clients.h"
#include "platform/linux/x11/x11primaryselection.h"
#include "platform/linux/x11/xcbreply.h"
#include "support/runtask.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using Outcome = SelectionRead::Outcome;

// Asks the X server, over the test's own Qt connection, which window owns PRIMARY. A failed
// request gives no reply, and it is reported as XCB_NONE like "no owner", so callers poll it
// inside waitUntil rather than trusting one answer.
xcb_window_t primaryOwner()
{
    xcb_connection_t *connection = qtConnection();
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

// Gives up PRIMARY for everyone by setting its owner to none at the current server time, then
// waits until the server reports no owner. Without this a selection left by an earlier test, or by
// xclip still dying, could answer the next read.
void clearPrimary()
{
    xcb_connection_t *connection = qtConnection();
    xcb_set_selection_owner(connection, XCB_NONE, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(connection);
    ASSERT_TRUE(waitUntil([] { return primaryOwner() == XCB_NONE; }));
}

// Owns PRIMARY from a connection of its own and answers requests as scripted.
class ScriptedOwner
{
public:
    // Each value decides what answer() writes for a SelectionRequest. Every target the value does
    // not name is refused with a SelectionNotify whose property is none.
    enum class Behaviour
    {
        AnswerUtf8,       // answers UTF8_STRING with `text`
        AnswerLatin1Only, // refuses the UTF-8 targets, answers STRING with `text` in Latin-1
        AnswerWrongType,  // answers with 32-bit integers
        Refuse,           // refuses every target
        Silent,           // never answers
    };

    // Opens a second X connection so the server sees this owner as a client distinct from the
    // test's Qt connection. The window is created unmapped, takes PRIMARY, and a 5 ms timer drains
    // the connection. Requests are therefore only answered while the Qt event loop turns, which is
    // why a read that blocked the main loop could never succeed against this owner.
    ScriptedOwner(Behaviour behaviour, QString text)
        : m_behaviour(behaviour)
        , m_text(std::move(text))
        , m_connection(xcb_connect(nullptr, nullptr))
        , m_window(xcb_generate_id(m_connection))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 40, 20, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // Atoms are server-wide, so the id interned here equals the one the reader asks for on its
        // own connection.
        m_utf8 = internAtom(m_connection, "UTF8_STRING");
        xcb_set_selection_owner(m_connection, m_window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { serve(); });
        m_poll.start(5);
    }
    // Closing the connection destroys the window, and the server then drops PRIMARY, so the next
    // test starts without this owner.
    ~ScriptedOwner() { xcb_disconnect(m_connection); }

    xcb_window_t window() const { return m_window; }

    // Shows the owner's window with `windowClass` as its WM_CLASS ("instance\0class\0") and gives it the focus.
    bool focus(const QByteArray &windowClass = QByteArrayLiteral("scripted\0Scripted\0"))
    {
        // WM_CLASS is two NUL-terminated strings; the default argument's literal keeps its
        // embedded NULs because QByteArrayLiteral takes the full length.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            windowClass.size(), windowClass.constData());
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        // Focus is set again on every poll because the server rejects focus on a window that is
        // not yet viewable, and mapping may not have taken effect yet. Success is checked through
        // the Qt connection, the one the code under test queries.
        return waitUntil([this] {
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
            xcb_flush(m_connection);
            xcb_connection_t *connection = qtConnection();
            const XcbReply<xcb_get_input_focus_reply_t> reply(
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            return reply && reply->focus == m_window;
        });
    }

private:
    void serve()
    {
        // Drains every queued event; the XcbReply wrapper frees each one. Masking 0x80 strips the
        // bit the server sets on events delivered through SendEvent.
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            if ((event->response_type & ~0x80) == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t *>(event.get()));
            }
        }
    }

    // Follows the selection convention: the answer goes into the requestor's named property, then
    // a SelectionNotify tells it where to look. Silent returns before either step, so the
    // requestor can only time out. AnswerUtf8 refuses STRING and TARGETS, so the reader must ask
    // for UTF8_STRING itself.
    void answer(const xcb_selection_request_event_t &request)
    {
        if (m_behaviour == Behaviour::Silent) {
            return;
        }
        xcb_atom_t property = request.property;
        if (m_behaviour == Behaviour::AnswerUtf8 && request.target == m_utf8) {
            const QByteArray bytes = m_text.toUtf8();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_utf8, 8,
                                bytes.size(), bytes.constData());
        } else if (m_behaviour == Behaviour::AnswerLatin1Only && request.target == XCB_ATOM_STRING) {
            // Latin-1 gives one byte per character, so "café" arrives as 4 bytes, and the reader
            // must decode STRING as Latin-1, not UTF-8, to get "café" back.
            const QByteArray bytes = m_text.toLatin1();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_STRING, 8,
                                bytes.size(), bytes.constData());
        } else if (m_behaviour == Behaviour::AnswerWrongType) {
            // Answers every target with three 32-bit items, 12 bytes, typed INTEGER. The reader
            // has to judge by the property's type, not by the fact that data arrived.
            const quint32 numbers[] = {1, 2, 3};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32,
                                3, numbers);
        } else {
            property = XCB_NONE;
        }
        // With propagation off and an empty event mask, the server delivers the event to the
        // client that created the requestor window, the reader's connection.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        // Still holds the requestor's property after a successful change_property; it was set to
        // none only in the refusing branch.
        notify.property = property;
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    Behaviour m_behaviour;
    QString m_text;
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    QTimer m_poll;
};

// Every test in this fixture starts with PRIMARY unowned.
class X11AccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override { clearPrimary(); }

    // PRIMARY whoever owns it.
    SelectionRead read() { return runTask(m_primary.read()); }
    // PRIMARY only when the focused window's program owns it.
    SelectionRead readFocused() { return runTask(m_accessibility.readFocusedWindowSelection()); }

    // Uses the same wait limit as X11Accessibility's default, so the timeout test measures the
    // bound the application itself applies.
    X11PrimarySelection m_primary{qtConnection(), X11Accessibility::defaultSelectionWaitSeconds};
    X11Accessibility m_accessibility{qtConnection()};
};

// The test session's X server has XTEST, so both trust checks pass without a prompt and no
// unsupported reason is given.
TEST_F(X11AccessibilityTest, TrustedOnAnXServerWithXTest)
{
    EXPECT_TRUE(m_accessibility.isProcessTrusted());
    EXPECT_TRUE(m_accessibility.isProcessTrustedWithPrompt());
    EXPECT_EQ(m_accessibility.unsupportedReason(), QString());
}

class SelectedTextInALineEdit : public X11AccessibilityTest, public ::testing::WithParamInterface<const char *>
{};

// Ctrl+A in a Qt line edit selects everything, and Qt takes PRIMARY for it. Waiting for an owner
// keeps the read from racing that claim. The parameters cover ASCII, multi-byte UTF-8 including an
// emoji outside the Basic Multilingual Plane, and a tab.
TEST_P(SelectedTextInALineEdit, IsReadFromPrimary)
{
    const QString text = QString::fromUtf8(GetParam());
    TargetLineEdit target(text);
    ASSERT_TRUE(target.showFocused());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(waitUntil([] { return primaryOwner() != XCB_NONE; }));

    const SelectionRead selection = readFocused();
    EXPECT_EQ(selection.outcome, Outcome::Text);
    EXPECT_EQ(selection.text, text);
    resetKeyboard();
}

INSTANTIATE_TEST_SUITE_P(X11, SelectedTextInALineEdit,
                         ::testing::Values("teh quick brown fox", "naïve café – 日本語 🙂", "two\tcolumns"));

// Another client owns PRIMARY; 6 MB are more than one request can carry, so that answer arrives in increments.
class SelectionOfAnotherClient : public X11AccessibilityTest, public ::testing::WithParamInterface<int>
{};

// Appends numbered sentences until the text reaches the parameter. The first is 32 characters, so
// for 40 the loop adds a 33-character second one and stops at 65. The umlaut and ß take two bytes
// each, so the UTF-8 size exceeds the character count. EXPECT_TRUE on == keeps a failure from
// printing megabytes, and the size check gives a readable number instead.
TEST_P(SelectionOfAnotherClient, IsReadWhole)
{
    QString text;
    while (text.size() < GetParam()) {
        text += QStringLiteral("Grüße aus der Zwischenablage %1. ").arg(text.size());
    }
    QProcess xclip;
    // -quiet keeps xclip in the foreground, serving the selection until it is killed.
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-quiet")});
    ASSERT_TRUE(xclip.waitForStarted());
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    ASSERT_TRUE(waitUntil([] { return primaryOwner() != XCB_NONE; }, 5000));

    const SelectionRead selection = read();
    EXPECT_EQ(selection.outcome, Outcome::Text);
    EXPECT_EQ(selection.text.size(), text.size());
    EXPECT_TRUE(selection.text == text);
    xclip.kill();
    xclip.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(X11, SelectionOfAnotherClient, ::testing::Values(40, 6'000'000));

// Both the unconditional read and the focus-checked one report the missing owner the same way,
// before any focus logic applies.
TEST_F(X11AccessibilityTest, NoOwnerMeansNoFocusedElement)
{
    for (const SelectionRead &selection : {read(), readFocused()}) {
        EXPECT_EQ(selection.outcome, Outcome::NoFocusedElement);
        EXPECT_EQ(selection.errorValue, QStringLiteral("no selection owner"));
    }
}

// PRIMARY keeps what was highlighted last, anywhere: a selection another program made earlier is not the focused
// window's, and is never read as such; once that program's window has the focus, it is.
TEST_F(X11AccessibilityTest, PrimaryOfAnotherProgramIsReadOnlyWhileThatProgramIsFocused)
{
    // This process's line edit holds the focus while another client owns PRIMARY, so the focused
    // read refuses. Focusing the owner's window then makes the same selection readable, with the
    // owner unchanged.
    TargetLineEdit focusedHere(QStringLiteral("typing here"));
    ASSERT_TRUE(focusedHere.showFocused());
    ScriptedOwner elsewhere(ScriptedOwner::Behaviour::AnswerUtf8, QStringLiteral("highlighted minutes ago"));
    ASSERT_TRUE(waitUntil([&elsewhere] { return primaryOwner() == elsewhere.window(); }));

    const SelectionRead stale = readFocused();
    EXPECT_EQ(stale.outcome, Outcome::NoFocusedElement);
    EXPECT_EQ(stale.errorValue, QStringLiteral("selection owned by another program"));
    EXPECT_EQ(stale.text, QString());

    ASSERT_TRUE(elsewhere.focus());
    const SelectionRead own = readFocused();
    EXPECT_EQ(own.outcome, Outcome::Text);
    EXPECT_EQ(own.text, QStringLiteral("highlighted minutes ago"));
}

// The kind comes from the focused window's WM_CLASS. Each row's owner window is destroyed at the
// end of its iteration, so only one row's window exists at a time. Refuse is used because no
// selection is read here.
TEST_F(X11AccessibilityTest, FocusedTerminalIsKnownByItsWindowClass)
{
    struct Row
    {
        QByteArray windowClass;
        FocusedProgramKind kind;
    };
    const QList<Row> rows = {
        {QByteArrayLiteral("gnome-terminal-server\0Gnome-terminal\0"), FocusedProgramKind::Terminal},
        {QByteArrayLiteral("Alacritty\0Alacritty\0"), FocusedProgramKind::Terminal},
        {QByteArrayLiteral("xterm\0XTerm\0"), FocusedProgramKind::TerminalPastingSelection},
        {QByteArrayLiteral("urxvt\0URxvt\0"), FocusedProgramKind::TerminalPastingSelection},
        {QByteArrayLiteral("gedit\0Gedit\0"), FocusedProgramKind::Ordinary},
    };
    for (const Row &row : rows) {
        ScriptedOwner window(ScriptedOwner::Behaviour::Refuse, {});
        ASSERT_TRUE(window.focus(row.windowClass));
        EXPECT_EQ(m_accessibility.focusedProgramKind(), row.kind) << row.windowClass.constData();
    }
}

// Expected result of an unfocused read for one owner behaviour; an empty errorValue means no error
// is expected.
struct OwnerRow
{
    const char *name;
    ScriptedOwner::Behaviour behaviour;
    const char *ownerText;
    Outcome outcome;
    const char *text;
    const char *errorValue;
};

// Lets gtest print the row by its name instead of its raw bytes.
void PrintTo(const OwnerRow &row, std::ostream *out)
{
    *out << row.name;
}

class ScriptedOwners : public X11AccessibilityTest, public ::testing::WithParamInterface<OwnerRow>
{};

// read() is used because the scripted owner never takes the focus.
TEST_P(ScriptedOwners, AnswerGivesOutcome)
{
    const OwnerRow &row = GetParam();
    ScriptedOwner owner(row.behaviour, QString::fromUtf8(row.ownerText));
    ASSERT_TRUE(waitUntil([&owner] { return primaryOwner() == owner.window(); }));

    const SelectionRead selection = read();
    EXPECT_EQ(selection.outcome, row.outcome);
    EXPECT_EQ(selection.text, QString::fromUtf8(row.text));
    EXPECT_EQ(selection.errorValue, QString::fromUtf8(row.errorValue));
}

// An empty UTF-8 answer is still text, unlike a refusal. The Latin-1 row shows the reader falling
// back to STRING after its UTF-8 request is refused.
INSTANTIATE_TEST_SUITE_P(X11, ScriptedOwners,
                         ::testing::Values(OwnerRow{"EmptyText", ScriptedOwner::Behaviour::AnswerUtf8, "",
                                                    Outcome::Text, "", ""},
                                           OwnerRow{"Latin1OnlyOwner", ScriptedOwner::Behaviour::AnswerLatin1Only,
                                                    "café", Outcome::Text, "café", ""},
                                           OwnerRow{"RefusesEveryTarget", ScriptedOwner::Behaviour::Refuse, "",
                                                    Outcome::NoSelectedText, "", "conversion refused"},
                                           OwnerRow{"AnswersWithNumbers", ScriptedOwner::Behaviour::AnswerWrongType, "",
                                                    Outcome::NoSelectedText, "", "no text"}),
                         [](const auto &info) { return std::string(info.param.name); });

// One request tells the clients of several windows, each in its place: two connections of one process are two
// clients, and XCB_NONE has none.
TEST_F(X11AccessibilityTest, ClientsOfSeveralWindowsComeInTheirOrder)
{
    // The silent owner is a second connection of this same process; winId forces a native window
    // for the widget on the Qt connection.
    ScriptedOwner otherConnection(ScriptedOwner::Behaviour::Silent, {});
    QWidget ours;
    const auto ourWindow = static_cast<std::uint32_t>(ours.winId());

    const std::vector<std::optional<X11Client>> clients =
        x11ClientsOf(qtConnection(), {otherConnection.window(), XCB_NONE, ourWindow});

    // The result keeps the order and length of the requested windows, with an empty entry for
    // XCB_NONE. The two windows share a process id yet are different clients. The single-window
    // lookup agrees with the batched one.
    ASSERT_EQ(clients.size(), 3U);
    ASSERT_TRUE(clients[0] && clients[2]);
    EXPECT_FALSE(clients[1]);
    EXPECT_FALSE(clients[0]->sameClientAs(*clients[2]));
    EXPECT_EQ(clients[0]->processId, QCoreApplication::applicationPid());
    EXPECT_EQ(clients[2]->processId, QCoreApplication::applicationPid());
    EXPECT_TRUE(x11ClientOf(qtConnection(), ourWindow)->sameClientAs(*clients[2]));
}

// A 50 ms ticker that reaches at least 5 ticks shows the event loop turned for at least 250 ms
// while the read waited.
TEST_F(X11AccessibilityTest, SilentOwnerTimesOutWhileTheMainLoopRuns)
{
    ScriptedOwner owner(ScriptedOwner::Behaviour::Silent, {});
    ASSERT_TRUE(waitUntil([&owner] { return primaryOwner() == owner.window(); }));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);

    QElapsedTimer clock;
    clock.start();
    const SelectionRead selection = read();
    EXPECT_LT(clock.elapsed(), 5000) << "the wait is bounded";
    EXPECT_EQ(selection.outcome, Outcome::NoSelectedText);
    EXPECT_EQ(selection.errorValue, QStringLiteral("timed out"));
    EXPECT_GE(ticks, 5) << "the main loop kept running during the wait";
}

TEST(X11AccessibilityWithoutDisplay, IsUntrustedAndReadsNothing)
{
    // With a null connection every query answers at once without a server: untrusted, Ordinary,
    // and "no X11 display".
    X11Accessibility accessibility(nullptr);
    EXPECT_FALSE(accessibility.isProcessTrusted());
    EXPECT_FALSE(accessibility.isProcessTrustedWithPrompt());
    EXPECT_EQ(accessibility.focusedProgramKind(), FocusedProgramKind::Ordinary);
    const SelectionRead selection = runTask(accessibility.readFocusedWindowSelection());
    EXPECT_EQ(selection.outcome, Outcome::NoFocusedElement);
    EXPECT_EQ(selection.errorValue, QStringLiteral("no X11 display"));
}

// An empty string means the variable is left unset. connected and xtest are passed in rather than
// probed, so any session can be described without one.
struct ReasonRow
{
    const char *name;
    const char *display;
    const char *waylandDisplay;
    const char *sessionType;
    bool connected;
    bool xtest;
    const char *reasonMentions; // empty: no reason
};

void PrintTo(const ReasonRow &row, std::ostream *out)
{
    *out << row.name;
}

class UnsupportedReason : public ::testing::TestWithParam<ReasonRow>
{};

TEST_P(UnsupportedReason, DescribesTheSession)
{
    const ReasonRow &row = GetParam();
    // Starts from an empty environment, not the test session's own, so only the row's variables
    // are seen. Empty values are left out rather than inserted empty.
    QProcessEnvironment environment;
    const std::pair<const char *, const char *> variables[] = {
        {"DISPLAY", row.display}, {"WAYLAND_DISPLAY", row.waylandDisplay}, {"XDG_SESSION_TYPE", row.sessionType}};
    for (const auto &[name, value] : variables) {
        if (*value) {
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        }
    }
    const QString reason = X11Accessibility::unsupportedReasonFor(environment, row.connected, row.xtest);
    if (!*row.reasonMentions) {
        EXPECT_EQ(reason, QString());
    } else {
        // Only a fragment and the closing period are checked, so the rest of the sentence's
        // wording is not pinned.
        EXPECT_TRUE(reason.contains(QString::fromLatin1(row.reasonMentions))) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QLatin1Char('.')));
    }
}

// A reachable DISPLAY counts as supported even inside a Wayland session. DISPLAY set while the
// connection failed and WAYLAND_DISPLAY present points to the program having started as a Wayland
// client.
INSTANTIATE_TEST_SUITE_P(
    X11, UnsupportedReason,
    ::testing::Values(ReasonRow{"X11Session", ":0", "", "x11", true, true, ""},
                      ReasonRow{"XWaylandWithXcbPlatform", ":0", "wayland-0", "wayland", true, true, ""},
                      ReasonRow{"WaylandWithoutX11", "", "wayland-0", "wayland", false, false, "Wayland"},
                      ReasonRow{"WaylandSessionTypeOnly", "", "", "wayland", false, false, "Wayland"},
                      ReasonRow{"StartedAsWaylandClient", ":0", "wayland-0", "", false, false, "Wayland client"},
                      ReasonRow{"NoDisplayAtAll", "", "", "", false, false, "No X11 display"},
                      ReasonRow{"ServerWithoutXTest", ":0", "", "x11", true, false, "XTEST"}),
    [](const auto &info) { return std::string(info.param.name); });

// In a Wayland session the start-up choice's sentence (which protocol the compositor lacks) replaces the general
// one: as the limitation while the X display is reached through XWayland, as the reason when it is not.
TEST(WaylandSessionExplanation, ReplacesTheLimitationOrTheReasonByConnection)
{
    const QString explanation = QStringLiteral("This Wayland compositor does not offer the clipboard protocol.");

    // Connected through XWayland, the explanation becomes the limitation; with no connection it
    // becomes the reason instead.
    X11Accessibility throughXWayland(qtConnection());
    throughXWayland.explainWaylandSession(explanation);
    EXPECT_EQ(throughXWayland.sessionLimitation(), explanation);
    EXPECT_EQ(throughXWayland.unsupportedReason(), QString()) << "the X11 programs still work";

    X11Accessibility withoutDisplay(nullptr);
    withoutDisplay.explainWaylandSession(explanation);
    EXPECT_EQ(withoutDisplay.unsupportedReason(), explanation);
    EXPECT_EQ(withoutDisplay.sessionLimitation(), QString());
}

// Reached through XWayland, the program works with X11 programs only, and says so.
TEST(SessionLimitation, NamesWhatWorksInAWaylandSession)
{
    // DISPLAY is always ":0". A limitation appears only when connected and either WAYLAND_DISPLAY
    // or the session type indicates Wayland. Unconnected, it stays empty because the unsupported
    // reason takes its place.
    struct Row
    {
        const char *name;
        const char *waylandDisplay;
        const char *sessionType;
        bool connected;
        bool limited;
    };
    const Row rows[] = {
        {"X11 session", "", "x11", true, false},
        {"XWayland", "wayland-0", "wayland", true, true},
        {"Wayland session type only", "", "wayland", true, true},
        {"Wayland without X11 (unsupported instead)", "wayland-0", "wayland", false, false},
    };
    for (const Row &row : rows) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        if (*row.waylandDisplay) {
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(row.waylandDisplay));
        }
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(row.sessionType));
        const QString limitation = X11Accessibility::sessionLimitationFor(environment, row.connected);
        EXPECT_EQ(limitation.contains(QStringLiteral("X11 programs only")), row.limited) << row.name;
        EXPECT_EQ(limitation.isEmpty(), !row.limited) << row.name;
    }
}

} // namespace
