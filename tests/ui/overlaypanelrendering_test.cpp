// The overlay panel drawn offscreen in each status. The pictures are kept under the build folder
// (artifacts/ui/overlay-<status>.png) for review.
#include "app/overlaywindowcontroller.h"
#include "eventpump.h"
#include "platform/linux/desktop/qmloverlaypanel.h"
#include "runtime/manualscheduler.h"
#include "ui/models/overlayviewmodel.h"
#include "ui/uiengine.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// Each row drives one instantiation: `name` labels the test and the picture file, `show` picks the
// controller method through a member pointer so a single test body covers every status, and
// `dominant` indexes the channel array built from the sampled pixel.
struct StatusCase
{
    const char *name;
    // A pointer to a member function taking a QString by value, called as
    // `(m_controller.*row.show)(...)` on the fixture's controller.
    void (OverlayWindowController::*show)(QString);
    const char *message;
    // The colour channel that dominates the tint.
    int dominant; // 0 red, 1 green, 2 blue
};

// Google Test calls this to print the parameter in test output and failure messages; printing only
// the name avoids a raw byte dump of the struct and its member pointer.
void PrintTo(const StatusCase &row, std::ostream *out)
{
    *out << row.name;
}

class OverlayPanelRenderingTest : public ::testing::TestWithParam<StatusCase>
{
protected:
    // The constructor body runs after every member is built, so `&m_view` points at a constructed
    // view model when it is registered under "Overlay".
    OverlayPanelRenderingTest() { m_ui.provide("Overlay", &m_view); }

    // Members are built in declaration order, and each needs the ones above it: the panel takes
    // the engine, the controller takes the panel and the scheduler, and the view model takes the
    // controller.
    UiEngine m_ui;
    QmlOverlayPanel m_panel{m_ui};
    ManualScheduler m_scheduler;
    OverlayWindowController m_controller{m_panel, m_scheduler};
    OverlayViewModel m_view{m_controller};
};

TEST_P(OverlayPanelRenderingTest, DrawsTheMessageOnARoundedCardInTheStatusTint)
{
    const StatusCase &row = GetParam();
    (m_controller.*row.show)(QString::fromUtf8(row.message));
    // The manual scheduler fires nothing on its own, so whatever the show call queued runs only
    // here.
    m_scheduler.runPending();
    QQuickView *view = m_panel.window();
    ASSERT_NE(view, nullptr);
    // Waits until the root's opacity is exactly 1.0, so the grab shows the full tint rather than a
    // partly faded card.
    ASSERT_TRUE(pumpEventsUntil([&] { return view->rootObject()->opacity() == 1.0; }));

    auto *message = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QString::fromUtf8(row.message));
    EXPECT_TRUE(message->isVisible());
    const QRectF placed = message->mapRectToScene(message->boundingRect());
    // The card is 300x60 with a 16 px side inset and a 12 px top and bottom inset, so the text
    // must lie within (16,12)-(284,48).
    EXPECT_TRUE(QRectF(16, 12, 300 - 32, 60 - 24).contains(placed)) << placed.x() << "," << placed.y();

    const QImage picture = view->grabWindow();
    // grabWindow returns device pixels: at a ratio of 2 the 300x60 window grabs as 600x120.
    ASSERT_EQ(picture.size(), QSize(300, 60) * view->devicePixelRatio());
    // The folder comes from a compile definition; mkpath creates it with any parents and does
    // nothing when it already exists.
    const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/overlay-%1.png").arg(QString::fromLatin1(row.name))));

    // Outside the rounded corner the window is transparent; inside, the tint shows.
    // (Offscreen pictures have no alpha channel: there, transparent comes out black.)
    const QColor corner = picture.pixelColor(0, 0);
    // Either form counts as transparent, so the check holds whether or not the grab keeps alpha.
    EXPECT_TRUE(corner.alpha() == 0 || corner.rgb() == qRgb(0, 0, 0)) << corner.name().toStdString();
    // Sampled 8 px in from the right edge at mid-height (292,30 at ratio 1), inside the card and
    // clear of its corners.
    const QColor inside = picture.pixelColor(picture.width() - 8, picture.height() / 2);
    const int channels[] = {inside.red(), inside.green(), inside.blue()};
    // The dominant channel must beat each of the other two. For the error row (`dominant` 0), red
    // must exceed both green and blue. The loop skips comparing a channel with itself.
    for (int channel = 0; channel < 3; ++channel) {
        if (channel != row.dominant) {
            EXPECT_GT(channels[row.dominant], channels[channel]) << inside.name().toStdString();
        }
    }
    // Above 200 keeps the tint close to opaque; an alpha-less grab reports 255 here.
    EXPECT_GT(inside.alpha(), 200);
}

// The name generator turns each row's `name` into the test suffix, e.g.
// `Statuses/OverlayPanelRenderingTest.DrawsTheMessageOnARoundedCardInTheStatusTint/error`.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OverlayPanelRenderingTest,
    ::testing::Values(StatusCase{"processing", &OverlayWindowController::showProcessing, "Improving prompt...", 2},
                      StatusCase{"success", &OverlayWindowController::showSuccess, "Done! Using General", 1},
                      StatusCase{"error", &OverlayWindowController::showError,
                                 "Insufficient credits. Please upgrade your plan.", 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
