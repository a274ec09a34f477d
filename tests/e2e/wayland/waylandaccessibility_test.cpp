// Selections in a headless sway session: the focused GTK field's selection over the accessibility bus and as the
// primary selection through data-control, which is read only when the activated window set it; the kind of the
// activated program from its app id; our own published selection.
#include "bindingkeyboard.h"
#include "platform/linux/wayland/waylandaccessibility.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylanddatacontrol.h"
#include "platform/linux/wayland/waylandtoplevels.h"
#include "support/runtask.h"
#include "xtool.h"

#include <gtest/gtest.h>

namespace {

using Outcome = SelectionRead::Outcome;
using Selection = WaylandDataControl::Selection;

// The default app id of the GTK windows. The kind test expects this id to count as an ordinary
// program.
const QString gtkAppId = QStringLiteral("gtktextwindow.py");

// The primary selection as another client pastes it, with no newline added.
QByteArray pastedPrimary()
{
    return runTool(QStringLiteral("wl-paste"), {QStringLiteral("--primary"), QStringLiteral("--no-newline")}).output;
}

class WaylandAccessibilityTest : public ::testing::Test
{
protected:
    // Each check stops the test when the session lacks something the tests rely on. The closing
    // roundtrip waits until the compositor has answered all requests sent so far.
    void SetUp() override
    {
        ASSERT_TRUE(m_connection) << "no compositor at WAYLAND_DISPLAY";
        ASSERT_TRUE(m_keyboard) << "the compositor offers no virtual keyboard";
        ASSERT_TRUE(m_dataControl.hasPrimarySelection()) << "the compositor offers no primary selection access";
        ASSERT_TRUE(m_toplevels.isAvailable()) << "the compositor lists no top-level windows";
        ASSERT_TRUE(m_connection->roundtrip());
    }

    // A GTK window holding `text` with `start` to `end` selected, in a one-line entry (which publishes its
    // selection as the primary selection when it has the focus) or a text view; once the compositor reports it
    // activated.
    std::unique_ptr<ChildProcess> openGtkWindow(const QString &text, int start, int end, bool entry,
                                                const QString &appId = gtkAppId)
    {
        QStringList arguments{QStringLiteral(GTK_TEXT_WINDOW),
                              QStringLiteral("field"),
                              text,
                              QString::number(start),
                              QString::number(end),
                              QStringLiteral("--app-id"),
                              appId};
        if (entry) {
            arguments.append(QStringLiteral("--entry"));
        }
        // Activation is detected as a rise above the order read before the child starts, so a
        // window activated earlier cannot satisfy the wait.
        const std::uint64_t before = activatedOrder();
        auto window = std::make_unique<ChildProcess>(QStringLiteral("/usr/bin/python3"), arguments);
        // These are EXPECTs, so the window is still returned and the caller's own assertions
        // decide the test.
        EXPECT_TRUE(window->waitForOutput("ready", 10000).contains("ready")) << "the GTK window did not start";
        EXPECT_TRUE(pumpUntil([&] { return activatedOrder() > before; })) << "the window was not activated";
        return window;
    }

    std::uint64_t activatedOrder() const
    {
        const std::optional<WaylandToplevels::Activated> activated = m_toplevels.activated();
        // Zero stands for no activated window.
        return activated ? activated->activatedOrder : 0;
    }

    // Waits until the activated window has set the primary selection.
    bool waitForPrimaryOfActivatedWindow()
    {
        // Comparing the two orders tells whether the window set the primary selection after it was
        // activated, not some earlier window.
        return pumpUntil([this] { return m_dataControl.lastChangeOrder(Selection::Primary) > activatedOrder(); });
    }

    // Member order matters: each later member is built from the connection or from the members
    // declared above it.
    std::unique_ptr<WaylandConnection> m_connection = WaylandConnection::open();
    std::unique_ptr<BindingKeyboard> m_keyboard = BindingKeyboard::create(*m_connection);
    WaylandDataControl m_dataControl{*m_connection, {}};
    WaylandToplevels m_toplevels{*m_connection};
    // The lambda reads this on every trust query, so a test can change it after construction, as
    // the trust test does.
    bool m_canSendKeystrokes = true;
    WaylandAccessibility m_accessibility{m_dataControl, m_toplevels, [this] { return m_canSendKeystrokes; }};
};

TEST_F(WaylandAccessibilityTest, TheFocusedFieldsSelectionIsReadOverTheAccessibilityBusAndAsThePrimarySelection)
{
    const auto window = openGtkWindow(QStringLiteral("alpha beta gamma"), 6, 10, true);
    ASSERT_TRUE(waitForPrimaryOfActivatedWindow()) << "the GTK field set no primary selection";

    // Programs appear on the accessibility bus shortly after they start.
    SelectionRead element;
    // Polls until the field shows up on the bus. If it never does, the EXPECT below reports the
    // last read.
    pumpUntil([&] {
        element = runTask(m_accessibility.readFocusedElementSelection());
        return element.outcome == Outcome::Text;
    });
    EXPECT_EQ(element.outcome, Outcome::Text) << element.errorValue.toStdString();
    // Characters 6 to 10 of "alpha beta gamma" are "beta".
    EXPECT_EQ(element.text, QStringLiteral("beta"));

    const SelectionRead primary = runTask(m_accessibility.readFocusedWindowSelection());
    EXPECT_EQ(primary.outcome, Outcome::Text) << primary.errorValue.toStdString();
    EXPECT_EQ(primary.text, QStringLiteral("beta"));
}

TEST_F(WaylandAccessibilityTest, ASelectionMadeInAWindowThatLostTheFocusIsNotRead)
{
    // Characters 0 to 5 select "alpha".
    const auto first = openGtkWindow(QStringLiteral("alpha beta gamma"), 0, 5, true);
    ASSERT_TRUE(waitForPrimaryOfActivatedWindow()) << "the GTK field set no primary selection";
    // A text view with nothing selected sets no primary selection when it takes the focus.
    const auto second = openGtkWindow(QStringLiteral("nothing selected here"), 0, 0, false);
    // The primary selection still holds the first window's text, while the activated window is now
    // the second one.
    ASSERT_EQ(pastedPrimary(), QByteArrayLiteral("alpha")) << "the first window's selection is still the primary one";

    const SelectionRead read = runTask(m_accessibility.readFocusedWindowSelection());

    // The read must refuse that selection and name another owner as the reason.
    EXPECT_EQ(read.outcome, Outcome::NoFocusedElement);
    EXPECT_EQ(read.errorValue, QStringLiteral("selection owned by another program"));
}

TEST_F(WaylandAccessibilityTest, OurPublishedSelectionIsPastedElsewhereButNotReadAsTheFocusedWindows)
{
    const auto window = openGtkWindow(QStringLiteral("nothing selected here"), 0, 0, false);
    // The count is taken before publishing, so the wait below sees our own change and not the
    // window's.
    const qint64 before = m_dataControl.changeCount(Selection::Primary);
    // The non-ASCII character checks that the text keeps its UTF-8 form through the primary
    // selection.
    const QString published = QStringLiteral("improved ") + QChar(0xe9);

    m_accessibility.publishSelection(published);
    ASSERT_TRUE(pumpUntil([&] { return m_dataControl.changeCount(Selection::Primary) > before; }));

    EXPECT_EQ(QString::fromUtf8(pastedPrimary()), published);
    // Even though our text is now the primary selection, reading the focused window's selection
    // reports no focused element.
    const SelectionRead read = runTask(m_accessibility.readFocusedWindowSelection());
    EXPECT_EQ(read.outcome, Outcome::NoFocusedElement);
}

TEST_F(WaylandAccessibilityTest, TheActivatedProgramsKindComesFromItsAppId)
{
    struct Row
    {
        QString appId;
        FocusedProgramKind kind;
    };
    // Each row opens its own GTK window with the row's app id, and that window closes at the end
    // of its iteration.
    for (const Row &row : {Row{QStringLiteral("org.wezfurlong.wezterm"), FocusedProgramKind::Terminal},
                           Row{gtkAppId, FocusedProgramKind::Ordinary}}) {
        SCOPED_TRACE(row.appId.toStdString());
        const auto window = openGtkWindow(QStringLiteral("text"), 0, 0, false, row.appId);
        // Waits until the activated window carries this row's app id, not merely until some window
        // is activated.
        ASSERT_TRUE(pumpUntil([&] {
            const auto activated = m_toplevels.activated();
            return activated && activated->appId == row.appId;
        }));

        EXPECT_EQ(m_accessibility.focusedProgramKind(), row.kind);
    }
}

TEST_F(WaylandAccessibilityTest, TrustNeedsDataControlAndAKeystrokePath)
{
    // With data-control present and keystrokes allowed, trust holds and neither a reason nor a
    // session limitation is reported.
    EXPECT_TRUE(m_accessibility.isProcessTrusted());
    EXPECT_EQ(m_accessibility.unsupportedReason(), QString());
    EXPECT_EQ(m_accessibility.sessionLimitation(), QString());

    // Turning off only the keystroke path withdraws trust and gives a non-empty reason.
    m_canSendKeystrokes = false;
    EXPECT_FALSE(m_accessibility.isProcessTrusted());
    EXPECT_FALSE(m_accessibility.unsupportedReason().isEmpty());
}

} // namespace
