// Alerts on a real X server, ended by real clicks and keys.
#include "alertwindows.h"
#include "platform/linux/desktop/qmlalerts.h"
#include "qtprinters.h"
#include "quickitems.h"
#include "ui/uiengine.h"
#include "xtool.h"

#include <QGuiApplication>
#include <QQuickItem>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString xdotool = QStringLiteral("xdotool");

// Has two buttons, so the ending cases can click either one and Return can take the first.
AlertSpec signInAlert()
{
    return AlertSpec{.messageText = QStringLiteral("Authentication Required"),
                     .informativeText = QStringLiteral("Please sign in to use Lumora Prompt."),
                     .buttons = {QStringLiteral("Sign In"), QStringLiteral("Cancel")}};
}

// Counts hidden alert windows too, so TearDown can tell that an ended alert was deleted and not
// just closed.
bool anyAlertWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](QWindow *window) { return qobject_cast<AlertWindow *>(window) != nullptr; });
}

// A missing name fails the current test and returns null.
QQuickItem *child(AlertWindow *alert, const QString &name)
{
    QQuickItem *found = findQuickItem(alert->rootObject(), name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

void clickAt(QPoint point)
{
    // xdotool moves the real pointer, so the click goes through the X server like a user's click.
    runTool(xdotool, {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}

void clickButton(AlertWindow *alert, int index)
{
    QQuickItem *button = child(alert, QStringLiteral("button%1").arg(index));
    ASSERT_NE(button, nullptr);
    // The button's centre is mapped to scene and then to global coordinates, because xdotool takes
    // screen positions.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    clickAt(alert->mapToGlobal(centre.toPoint()));
}

void pressKey(const char *key)
{
    runTool(xdotool, {QStringLiteral("key"), QString::fromLatin1(key)});
}

class QmlAlertsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // No alert may stay open for the next test, and an ended one is deleted, not just hidden.
        EXPECT_TRUE(pumpUntil([] { return openAlert() == nullptr; }));
        // Runs pending deleteLater calls, so an ended alert's window object is gone before the
        // window list is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(pumpUntil([] { return !anyAlertWindow(); }));
    }

    // Opens `alert`, waits until it has the focus, and returns it.
    AlertWindow *start(AlertSpec alert)
    {
        // The result arrives asynchronously in m_result, which stays empty until the alert ends.
        recordAlertResult(m_alerts.runModal(std::move(alert)), m_result);
        AlertWindow *window = nullptr;
        const bool shown = pumpUntil([&] {
            window = openAlert();
            // The window must be both exposed and active before keys sent through xdotool reach
            // it.
            return window != nullptr && window->isExposed() && window->isActive();
        });
        EXPECT_TRUE(shown) << "no active alert window";
        return shown ? window : nullptr;
    }

    int result()
    {
        EXPECT_TRUE(pumpUntil([&] { return m_result.has_value(); })) << "the alert did not end";
        // -2 stands for "no result", which keeps it apart from the -1 that Escape and closing
        // produce.
        return m_result.value_or(-2);
    }

    UiEngine m_ui;
    QmlAlerts m_alerts{m_ui};
    std::optional<int> m_result;
};

struct EndingCase
{
    const char *name;
    std::function<void(AlertWindow *)> end;
    int index;
};

void PrintTo(const EndingCase &row, std::ostream *out)
{
    *out << row.name;
}

class AlertEndingTest : public QmlAlertsTest, public ::testing::WithParamInterface<EndingCase>
{};

TEST_P(AlertEndingTest, CompletesWithTheIndexOfWhatEndedIt)
{
    AlertWindow *alert = start(signInAlert());
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(m_result.has_value());

    GetParam().end(alert);

    EXPECT_EQ(result(), GetParam().index);
}

// Escape and closing the window give -1; Return gives the first button's index, 0.
INSTANTIATE_TEST_SUITE_P(
    Endings, AlertEndingTest,
    ::testing::Values(EndingCase{"first_button", [](AlertWindow *alert) { clickButton(alert, 0); }, 0},
                      EndingCase{"second_button", [](AlertWindow *alert) { clickButton(alert, 1); }, 1},
                      EndingCase{"escape", [](AlertWindow *) { pressKey("Escape"); }, -1},
                      EndingCase{"return_takes_the_default", [](AlertWindow *) { pressKey("Return"); }, 0},
                      EndingCase{"window_closed", [](AlertWindow *alert) { alert->close(); }, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QmlAlertsTest, ShowsTheTextsWithTheirLineBreaksAndTheButtonsInOrder)
{
    const QString informative = QStringLiteral("Lumora Prompt needs Accessibility permission to read selected text.\n\n"
                                               "1. Open System Settings > Privacy & Security > Accessibility\n"
                                               "2. Enable \"Lumora Prompt\"\n3. Restart the app");
    AlertWindow *alert = start(AlertSpec{.messageText = QStringLiteral("Accessibility Permission Required"),
                                         .informativeText = informative,
                                         .buttons = {QStringLiteral("Open System Settings"), QStringLiteral("Later")}});
    ASSERT_NE(alert, nullptr);

    EXPECT_EQ(child(alert, QStringLiteral("messageText"))->property("text").toString(),
              QStringLiteral("Accessibility Permission Required"));
    QQuickItem *informativeText = child(alert, QStringLiteral("informativeText"));
    EXPECT_EQ(informativeText->property("text").toString(), informative);
    // The text's four line breaks, counting the empty line, give five lines, and wrapping can only
    // add more.
    EXPECT_GE(informativeText->property("lineCount").toInt(), 5);
    QQuickItem *first = child(alert, QStringLiteral("button0"));
    QQuickItem *second = child(alert, QStringLiteral("button1"));
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Open System Settings"));
    EXPECT_EQ(second->property("text").toString(), QStringLiteral("Later"));
    // Only the first button is highlighted, which matches Return choosing index 0.
    EXPECT_TRUE(first->property("highlighted").toBool());
    EXPECT_FALSE(second->property("highlighted").toBool());
    // The whole dialog is on the screen, with the informative text above the buttons.
    EXPECT_TRUE(alert->screen()->geometry().contains(alert->geometry()));
    // The bottom of the informative text must lie above the top of the first button.
    EXPECT_LT(informativeText->mapToScene(QPointF(0, informativeText->height())).y(),
              first->mapToScene(QPointF(0, 0)).y());

    pressKey("Escape");
    EXPECT_EQ(result(), -1);
}

TEST_F(QmlAlertsTest, TwoAlertsEndIndependently)
{
    AlertWindow *first = start(signInAlert());
    ASSERT_NE(first, nullptr);
    std::optional<int> second;
    // The second alert's result goes into its own optional, so the two endings can be told apart.
    recordAlertResult(m_alerts.runModal(AlertSpec{.messageText = QStringLiteral("Second"),
                                                  .informativeText = QString(),
                                                  .buttons = {QStringLiteral("OK")}}),
                      second);
    // Lets the second alert appear before the first is closed.
    pump(200);

    first->close();
    EXPECT_EQ(result(), -1);
    EXPECT_FALSE(second.has_value());
    // Once the first alert has ended, the open alert found is the second one.
    AlertWindow *remaining = openAlert();
    ASSERT_NE(remaining, nullptr);
    remaining->close();
    EXPECT_TRUE(pumpUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second, -1);
}

} // namespace
