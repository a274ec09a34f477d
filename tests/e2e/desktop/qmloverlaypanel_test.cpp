// The overlay panel on a real X server, over a focused target window of this process. The window is driven
// directly; what it shows comes from the controller through the view model, as in the program.
#include "app/overlaywindowcontroller.h"
#include "platform/linux/desktop/qmloverlaypanel.h"
#include "qtprinters.h"
#include "runtime/manualscheduler.h"
#include "ui/models/overlayviewmodel.h"
#include "ui/uiengine.h"
#include "xtool.h"

#include <QApplication>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// xdotool queries the focus, types and clicks on the real X server; runTool keeps this process's
// event loop turning while it runs.
const QString xdotool = QStringLiteral("xdotool");
// The frames are in screen coordinates; panelFrame starts 100 px right of and 20 px below the
// target's corner and lies inside it, so the panel always overlaps the target.
const QRect targetFrame(100, 100, 500, 200);
const QRect panelFrame(200, 120, 300, 60);

// Counts the mouse presses it receives.
class PressCounter : public QWidget
{
public:
    // Raised only by mousePressEvent; the click test expects exactly 1 after a single click.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Runs an X tool and returns its standard output as trimmed UTF-8 text, ready for substring
// checks.
QString x11Output(const QString &program, const QStringList &arguments)
{
    return QString::fromUtf8(runTool(program, arguments).output).trimmed();
}

class QmlOverlayPanelTest : public ::testing::Test
{
protected:
    // The view model is registered with the UI engine under "Overlay" in the constructor, before
    // SetUp and before any test opens the panel.
    QmlOverlayPanelTest() { m_ui.provide("Overlay", &m_view); }

    void SetUp() override
    {
        // The line edit goes on top and the press counter below with stretch 1, so the counter
        // takes the remaining height; adding it to the layout also gives it m_target as its
        // parent.
        auto *layout = new QVBoxLayout(&m_target);
        layout->addWidget(m_edit);
        layout->addWidget(m_pressCounter, 1);
        m_target.setGeometry(targetFrame);
        m_target.show();
        m_target.activateWindow();
        m_edit->setFocus();
        // The tests that check the target keeps focus depend on this starting state, so the test
        // stops here if the window manager never activates the target.
        ASSERT_TRUE(pumpUntil([&] { return m_target.isActiveWindow() && m_edit->hasFocus(); }));
    }

    void TearDown() override
    {
        // The panel is closed before the target, and the 50 ms pump lets the X server process both
        // closes before the next test maps new windows.
        m_panel.close();
        m_target.close();
        pump(50);
    }

    // Returns null when the panel has no window, for instance after close or before the first
    // open.
    QQuickItem *item(const char *name) const
    {
        QQuickView *view = m_panel.window();
        return view != nullptr ? view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }

    QWidget m_target;
    QLineEdit *m_edit = new QLineEdit(&m_target);
    PressCounter *m_pressCounter = new PressCounter;
    // The controller's queued work runs at once.
    void runQueued() { m_scheduler.runPending(); }

    // Members are constructed in declaration order, so the engine exists before the panel uses it,
    // the panel and scheduler before the controller, and the controller before the view model.
    UiEngine m_ui;
    QmlOverlayPanel m_panel{m_ui};
    ManualScheduler m_scheduler;
    OverlayWindowController m_controller{m_panel, m_scheduler};
    OverlayViewModel m_view{m_controller};
};

TEST_F(QmlOverlayPanelTest, OpensAtTheFrameAsAnInputlessNotificationWindow)
{
    // The panel is opened directly here, bypassing the controller.
    m_panel.open(panelFrame, OverlayStatus::Processing, QStringLiteral("Improving prompt..."));
    QQuickView *view = m_panel.window();
    ASSERT_NE(view, nullptr);
    // X tools can only report on the window once it has been mapped and exposed.
    ASSERT_TRUE(pumpUntil([&] { return view->isExposed(); }));

    EXPECT_EQ(view->geometry(), panelFrame);
    EXPECT_EQ(view->color(), QColor(Qt::transparent));
    // The native window id is handed to xwininfo and xprop as a decimal number.
    const QString id = QString::number(view->winId());
    const QString geometry = x11Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Absolute upper-left X:  200")));
    EXPECT_TRUE(geometry.contains(QStringLiteral("Absolute upper-left Y:  120")));
    EXPECT_TRUE(geometry.contains(QStringLiteral("Width: 300")));
    EXPECT_TRUE(geometry.contains(QStringLiteral("Height: 60")));
    const QString properties = x11Output(QStringLiteral("xprop"), {QStringLiteral("-id"), id});
    // The full xprop output is printed when a check fails.
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NOTIFICATION"))) << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("Client accepts input or input focus: False")))
        << properties.toStdString();
}

TEST_F(QmlOverlayPanelTest, TheTargetKeepsTheFocusAndTheKeys)
{
    m_panel.open(panelFrame, OverlayStatus::Processing, QStringLiteral("Improving prompt..."));
    ASSERT_TRUE(pumpUntil([&] { return m_panel.window()->isExposed(); }));
    // showSuccess only queues work; runQueued applies it, and the 300 ms pump gives the window
    // manager time to move focus if it were going to.
    m_controller.showSuccess(QStringLiteral("Done!"));
    runQueued();
    pump(300);

    EXPECT_TRUE(m_target.isActiveWindow());
    EXPECT_FALSE(m_panel.window()->isActive());
    // xdotool getwindowfocus prints the focused X window's id in decimal, which must be the
    // target's.
    EXPECT_EQ(x11Output(xdotool, {QStringLiteral("getwindowfocus")}), QString::number(m_target.winId()));
    // The keys go to whichever window holds X focus, with 20 ms between them; the edit receiving
    // "abc" shows the panel took none of them.
    runTool(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("abc")});
    EXPECT_TRUE(pumpUntil([&] { return m_edit->text() == QStringLiteral("abc"); })) << m_edit->text().toStdString();
}

TEST_F(QmlOverlayPanelTest, ClicksReachTheWindowBeneath)
{
    // The panel lies over the lower part of the target, where the press counter is.
    const QRect over(targetFrame.x() + 100, targetFrame.y() + 120, 300, 60);
    m_panel.open(over, OverlayStatus::Error, QStringLiteral("Failed to improve prompt"));
    ASSERT_TRUE(pumpUntil([&] { return m_panel.window()->isExposed(); }));
    // The counter's geometry is relative to m_target, so translating it by the target's corner
    // gives screen coordinates; this checks that the click point is really over the counter.
    ASSERT_TRUE(m_pressCounter->geometry().translated(targetFrame.topLeft()).contains(over.center()));

    runTool(xdotool, {QStringLiteral("mousemove"), QString::number(over.center().x()),
                      QString::number(over.center().y()), QStringLiteral("click"), QStringLiteral("1")});

    // The click passes through the panel and reaches the counter exactly once, and the target
    // stays active.
    EXPECT_TRUE(pumpUntil([&] { return m_pressCounter->presses == 1; }));
    EXPECT_TRUE(m_target.isActiveWindow());
}

TEST_F(QmlOverlayPanelTest, AResultChangesStatusAndMessageInPlace)
{
    // This time the controller opens the panel and chooses its frame, so the test records the
    // geometry instead of assuming panelFrame.
    m_controller.showProcessing(QStringLiteral("Improving prompt..."));
    runQueued();
    QQuickView *opened = m_panel.window();
    ASSERT_NE(opened, nullptr);
    const QRect frame = opened->geometry();
    ASSERT_NE(item("message"), nullptr);
    EXPECT_EQ(item("message")->property("text").toString(), QStringLiteral("Improving prompt..."));
    EXPECT_TRUE(item("spinner")->isVisible());
    EXPECT_FALSE(item("symbol")->isVisible());

    // Each row pairs a controller method that takes a message with the text and symbol name
    // expected afterward.
    struct Row
    {
        void (OverlayWindowController::*show)(QString);
        const char *message;
        const char *symbol;
    };
    for (const Row &row : {Row{&OverlayWindowController::showSuccess, "Done! Using General", "checkmark.circle.fill"},
                           Row{&OverlayWindowController::showError, "Insufficient credits. Please upgrade your plan.",
                               "xmark.circle.fill"}}) {
        SCOPED_TRACE(row.message);
        (m_controller.*row.show)(QString::fromUtf8(row.message));
        runQueued();
        // A result updates the panel in place: the same window object at the same geometry.
        EXPECT_EQ(m_panel.window(), opened);
        EXPECT_EQ(opened->geometry(), frame);
        EXPECT_EQ(item("message")->property("text").toString(), QString::fromUtf8(row.message));
        EXPECT_FALSE(item("spinner")->isVisible());
        EXPECT_TRUE(item("symbol")->isVisible());
        EXPECT_EQ(item("symbol")->property("name").toString(), QString::fromLatin1(row.symbol));
        EXPECT_TRUE(item("symbol")->property("known").toBool());
    }
}

TEST_F(QmlOverlayPanelTest, ALongMessageStaysOnOneTruncatedLine)
{
    // At 49 characters per copy, the message is 196 characters long, far more than fits on one
    // line of the panel.
    const QString longMessage = QStringLiteral("The server answered with a very long description ").repeated(4);
    m_controller.showError(longMessage);
    runQueued();
    const QRect frame = m_panel.window()->geometry();
    QQuickItem *message = item("message");
    ASSERT_NE(message, nullptr);
    // The pump lets QML lay out the text, so that truncated and lineCount hold current values.
    pump(50);

    EXPECT_TRUE(message->property("truncated").toBool());
    EXPECT_EQ(message->property("lineCount").toInt(), 1);
    EXPECT_EQ(message->property("text").toString(), longMessage);
    // In scene coordinates, the text's right edge keeps at least a 16 px margin inside a 300 px
    // wide panel.
    EXPECT_LE(message->mapRectToScene(message->boundingRect()).right(), 300 - 16);
    EXPECT_EQ(m_panel.window()->geometry(), frame);
}

TEST_F(QmlOverlayPanelTest, FadesInFromTransparent)
{
    m_panel.open(panelFrame, OverlayStatus::Processing, QStringLiteral("Improving prompt..."));
    QQuickItem *root = m_panel.window()->rootObject();
    // The panel is checked right after open, before the event loop has turned, so the fade-in has
    // not yet run; it then has to reach exactly 1.0.
    EXPECT_LT(root->opacity(), 1.0);
    EXPECT_TRUE(pumpUntil([&] { return root->opacity() == 1.0; }));
}

TEST_F(QmlOverlayPanelTest, OpeningAgainShowsTheSameWindowAfreshAndCloseHidesIt)
{
    m_panel.open(panelFrame, OverlayStatus::Success, QStringLiteral("Copied to clipboard"));
    // QPointer turns null if the view is deleted, so later checks show whether the same object is
    // reused and whether it survives close.
    QPointer<QQuickView> first = m_panel.window();
    ASSERT_TRUE(pumpUntil([&] { return first->rootObject()->opacity() == 1.0; }));
    m_panel.open(panelFrame.translated(0, 100), OverlayStatus::Processing, QStringLiteral("Improving prompt..."));

    ASSERT_EQ(m_panel.window(), first.data());
    EXPECT_EQ(m_panel.window()->geometry(), panelFrame.translated(0, 100));
    // Reopening restarts the fade-in, even though the window was already fully shown.
    EXPECT_LT(first->rootObject()->opacity(), 1.0);
    EXPECT_TRUE(pumpUntil([&] { return first->rootObject()->opacity() == 1.0; }));

    m_panel.close();
    // After close the panel reports no window, yet first is still dereferenced, so the view is
    // hidden rather than destroyed.
    EXPECT_EQ(m_panel.window(), nullptr);
    EXPECT_FALSE(first->isVisible());
}

TEST_F(QmlOverlayPanelTest, ANewRunAfterAResultShowsTheSpinnerAndItsMessage)
{
    m_controller.showSuccess(QStringLiteral("Copied to clipboard"));
    runQueued();
    ASSERT_NE(item("symbol"), nullptr);
    EXPECT_TRUE(item("symbol")->isVisible());

    m_controller.showProcessing(QStringLiteral("Improving prompt..."));
    runQueued();
    EXPECT_TRUE(item("spinner")->isVisible());
    EXPECT_FALSE(item("symbol")->isVisible());
    EXPECT_EQ(item("message")->property("text").toString(), QStringLiteral("Improving prompt..."));
    // A new run restarts the fade-in from transparent.
    EXPECT_LT(m_panel.window()->rootObject()->opacity(), 1.0);

    // Time passes for the controller only when the manual scheduler is advanced; after
    // successHideDelay the panel has no window.
    m_scheduler.advance(OverlayWindowController::successHideDelay);
    EXPECT_EQ(m_panel.window(), nullptr);
}

TEST_F(QmlOverlayPanelTest, TheActiveScreenAreaIsTheAvailableGeometryOfTheFocusedScreen)
{
    // The expected area is the available geometry of the screen that shows the focused target.
    EXPECT_EQ(m_panel.activeScreenArea(), m_target.screen()->availableGeometry());
}

} // namespace
