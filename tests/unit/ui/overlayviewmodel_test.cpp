/*
 * Tests OverlayViewModel as a mirror of OverlayWindowController, with a fake panel and a manual
 * scheduler standing in for the desktop and the main loop. A request on the controller reaches the
 * view only after the scheduler runs its pending work. Results close themselves after the
 * controller's per-kind delay, which is reached with scheduler.advance. The view signals changed
 * only when what it shows differs. shown() packs status, message, spinner and symbol into one
 * comparable line.
 */
#include "app/overlaywindowcontroller.h"
#include "fakes/fakedesktop.h"
#include "runtime/manualscheduler.h"
#include "ui/models/overlayviewmodel.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>

namespace {

using Status = OverlayViewModel::Status;

class OverlayViewModelTest : public ::testing::Test
{
protected:
    // What the view shows now, in one line: "Success 'Done!' symbol checkmark.circle.fill".
    QString shown() const
    {
        // Gets the enumerator's name (for example "Processing") through Qt's meta-object system,
        // which requires Status to be declared with Q_ENUM.
        QString line = QStringLiteral("%1 '%2'").arg(
            QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(static_cast<int>(view.status()))),
            view.message());
        if (view.showsSpinner()) {
            line += QStringLiteral(" spinner");
        }
        // An empty symbol is left out, so idle and processing lines carry no "symbol" part.
        if (!view.symbol().isEmpty()) {
            line += QStringLiteral(" symbol ") + view.symbol();
        }
        return line;
    }

    // Declaration order is construction order: the controller needs panel and scheduler, and the
    // view needs the controller.
    ManualScheduler scheduler;
    FakeOverlayPanel panel;
    OverlayWindowController overlay{panel, scheduler};
    OverlayViewModel view{overlay};
};

TEST_F(OverlayViewModelTest, FollowsTheControllerOnceItsQueuedWorkHasRun)
{
    struct Step
    {
        const char *name;
        std::function<void(OverlayWindowController &)> request;
        const char *shown;
    };
    // The steps run in order on one overlay; after hide, the status returns to Idle but the last
    // message stays, while the symbol is dropped.
    const QList<Step> steps = {
        {"processing", [](auto &o) { o.showProcessing(QStringLiteral("Improving prompt...")); },
         "Processing 'Improving prompt...' spinner"},
        {"success in place", [](auto &o) { o.showSuccess(QStringLiteral("Done! Using Code")); },
         "Success 'Done! Using Code' symbol checkmark.circle.fill"},
        {"error in place", [](auto &o) { o.showError(QStringLiteral("Failed to improve prompt")); },
         "Error 'Failed to improve prompt' symbol xmark.circle.fill"},
        {"hidden", [](auto &o) { o.hide(); }, "Idle 'Failed to improve prompt'"},
    };
    EXPECT_EQ(shown(), QStringLiteral("Idle ''"));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Captured so the check below proves that the request alone, before runPending, changes
        // nothing the view shows.
        const QString before = shown();
        step.request(overlay);
        EXPECT_EQ(shown(), before) << "changed before the main loop ran";
        scheduler.runPending();
        EXPECT_EQ(shown(), QString::fromUtf8(step.shown));
    }
}

TEST_F(OverlayViewModelTest, AResultGoesBackToIdleWhenItsPanelClosesItself)
{
    struct Row
    {
        const char *name;
        std::function<void(OverlayWindowController &)> request;
        double delay;
    };
    const QList<Row> rows = {
        {"success", [](auto &o) { o.showSuccess(QStringLiteral("Copied to clipboard")); },
         OverlayWindowController::successHideDelay},
        {"error", [](auto &o) { o.showError(QStringLiteral("No text selected")); },
         OverlayWindowController::errorHideDelay},
    };
    // Both rows use the same overlay; the error row starts only after the success row has already
    // gone back to Idle.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.request(overlay);
        scheduler.runPending();
        // Stopping 0.01 short of the delay and then stepping the last 0.01 shows the result closes
        // at its delay and not before.
        scheduler.advance(row.delay - 0.01);
        EXPECT_NE(view.status(), Status::Idle);
        scheduler.advance(0.01);
        EXPECT_EQ(view.status(), Status::Idle);
        // The controller reports the panel closed as well, not only the view's status.
        EXPECT_FALSE(overlay.isOpen());
    }
}

TEST_F(OverlayViewModelTest, SignalsEachChangeOnceAndNothingWhenNothingChanged)
{
    // QSignalSpy records every emission of changed from here on.
    QSignalSpy changes(&view, &OverlayViewModel::changed);
    // Hiding an overlay that is already idle must emit nothing.
    overlay.hide();
    scheduler.runPending();
    EXPECT_EQ(changes.count(), 0);

    overlay.showProcessing(QStringLiteral("Improving prompt..."));
    scheduler.runPending();
    EXPECT_EQ(changes.count(), 1);

    // A fresh panel for the same request shows the same: the view is not told to redraw.
    overlay.showProcessing(QStringLiteral("Improving prompt..."));
    scheduler.runPending();
    EXPECT_EQ(changes.count(), 1);

    // A different status and message counts as exactly one more change.
    overlay.showSuccess(QStringLiteral("Done!"));
    scheduler.runPending();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(OverlayViewModelTest, WithoutAScreenTheRequestIsStillShownToTheView)
{
    // With no screen area, the controller does not open the panel, yet the view still takes the
    // requested state.
    panel.screenArea = std::nullopt;
    overlay.showProcessing(QStringLiteral("Improving prompt..."));
    scheduler.runPending();

    EXPECT_FALSE(overlay.isOpen());
    EXPECT_EQ(shown(), QStringLiteral("Processing 'Improving prompt...' spinner"));
}

} // namespace
