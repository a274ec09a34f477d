// Alerts drawn offscreen: every text and button inside the window, in reading order. The pictures are kept under
// the build folder (artifacts/ui/alert-<name>.png) for review.
#include "eventpump.h"
#include "platform/linux/desktop/alertwindow.h"
#include "quickitems.h"
#include "ui/uiengine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

struct AlertCase
{
    const char *name;
    AlertSpec alert;
};

// Lets gtest print a row by its name alone in failure messages and test listings, instead of
// dumping the bytes of the whole struct.
void PrintTo(const AlertCase &row, std::ostream *out)
{
    *out << row.name;
}

class AlertWindowRenderingTest : public ::testing::TestWithParam<AlertCase>
{};

TEST_P(AlertWindowRenderingTest, EveryTextAndButtonFitsInReadingOrder)
{
    // Each run gets its own engine and window, so nothing carries over between the two alert rows.
    UiEngine ui;
    AlertWindow window(ui.engine(), GetParam().alert);
    ASSERT_TRUE(window.isLoaded());
    window.present();
    // Geometry is measured only after the window is exposed, so the checks see the layout that was
    // actually shown.
    ASSERT_TRUE(pumpEventsUntil([&] { return window.isExposed(); }));

    // The window's own rectangle, with its origin at 0,0, so it can be compared directly with item
    // rectangles mapped to the scene.
    const QRectF inside(QPointF(0, 0), window.size());
    QQuickItem *root = window.rootObject();
    QQuickItem *message = findQuickItem(root, QStringLiteral("messageText"));
    QQuickItem *informative = findQuickItem(root, QStringLiteral("informativeText"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(informative, nullptr);
    const QRectF messageArea = message->mapRectToScene(message->boundingRect());
    const QRectF informativeArea = informative->mapRectToScene(informative->boundingRect());
    EXPECT_TRUE(inside.contains(messageArea));
    EXPECT_TRUE(inside.contains(informativeArea));
    // Reading order: the message must end at or above the line where the informative text starts.
    EXPECT_LE(messageArea.bottom(), informativeArea.top());

    // Starts at the window's right edge, so the first button only has to stay inside the window.
    // Each later button's right edge must not pass the left edge of the button before it. For
    // example, with button0 at 300..380 and button1 at 200..290, the checks are 380 ≤ right edge
    // and then 290 ≤ 300.
    qreal previousLeft = inside.right();
    for (int index = 0; index < GetParam().alert.buttons.size(); ++index) {
        // Buttons are looked up as "button0", "button1" and so on, in the order of the spec's
        // button list.
        QQuickItem *button = findQuickItem(root, QStringLiteral("button%1").arg(index));
        ASSERT_NE(button, nullptr);
        const QRectF area = button->mapRectToScene(button->boundingRect());
        EXPECT_TRUE(inside.contains(area)) << index;
        EXPECT_GE(area.top(), informativeArea.bottom()) << index;
        // The first button, the default, at the right; the others to its left in order.
        EXPECT_LE(area.right(), previousLeft) << index;
        previousLeft = area.left();
    }

    const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
    // The folder is created first because saving an image does not create missing directories.
    QDir().mkpath(folder);
    EXPECT_TRUE(
        window.grabWindow().save(folder + QStringLiteral("/alert-%1.png").arg(QString::fromLatin1(GetParam().name))));
}

// Each instance is named after its row's name, which gtest adds as the test's suffix. The second
// row has a long informative text broken into several lines, so the height checks also cover
// wrapped text.
INSTANTIATE_TEST_SUITE_P(
    Alerts, AlertWindowRenderingTest,
    ::testing::Values(AlertCase{"authentication",
                                {QStringLiteral("Authentication Required"),
                                 QStringLiteral("Please sign in to use Lumora Prompt."),
                                 {QStringLiteral("Sign In"), QStringLiteral("Cancel")}}},
                      AlertCase{
                          "accessibility",
                          {QStringLiteral("Accessibility Permission Required"),
                           QStringLiteral("Lumora Prompt needs Accessibility permission to read selected text.\n\n"
                                          "1. Open System Settings > Privacy & Security > Accessibility\n"
                                          "2. Enable \"Lumora Prompt\"\n3. Restart the app"),
                           {QStringLiteral("Open System Settings"), QStringLiteral("Later")}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
