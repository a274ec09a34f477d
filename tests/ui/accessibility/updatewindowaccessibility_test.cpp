// The software update window over the accessibility bus: every control named, the title and message announced,
// and its buttons pressed as a screen reader presses them.
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "ui/uiengine.h"
#include "ui/updatewindow.h"
#include "updatewindowrig.h"

#include <QQuickView>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// True when any control on the bus has exactly `name`; used for announced text such as the title
// and message, not only for buttons.
bool hasControlNamed(const QList<AccessibleControl> &controls, const QString &name)
{
    return std::any_of(controls.begin(), controls.end(),
                       [&](const AccessibleControl &control) { return control.name == name; });
}

// UpdateWindowRig supplies transport, updater, scheduler, model and workspace; window is built
// from ui and the rig's model, so ui must be declared before it.
class UpdateWindowAccessibilityTest : public ::testing::Test, protected UpdateWindowRig
{
protected:
    // Shows the window for a check the user asked for, answered with `body`.
    void showAnswer(const QByteArray &body)
    {
        // The reply is queued before the check, and runPending lets the scheduled check use it
        // before the window is shown.
        transport.reply(200, body);
        updater.checkForUpdates();
        scheduler.runPending();
        window.show();
        // window() is tested first because it can be null; the walk starts only once the window is
        // exposed.
        ASSERT_TRUE(pumpEventsUntil([&] { return window.window() && window.window()->isExposed(); }));
    }

    UiEngine ui;
    UpdateWindow window{ui, model};
};

TEST_F(UpdateWindowAccessibilityTest, ANewVersionIsAnnouncedAndDownloadedThroughTheBus)
{
    // The feed names 0.2.0; the message below expects the installed version to read 0.1.0.
    showAnswer(R"({"version": "0.2.0", "url": "https://example.com/lumora-0.2.0.deb", "notes": "Voice input."})");

    const QList<AccessibleControl> controls = accessibleControls();
    EXPECT_EQ(unnamedInteractiveControls(controls).join(u'\n').toStdString(), "");
    for (const QString &name : {QStringLiteral("A new version of Lumora Prompt is available"),
                                QStringLiteral("Lumora Prompt 0.2.0 is available; you have 0.1.0."),
                                QStringLiteral("Release notes"), QStringLiteral("Not Now")}) {
        EXPECT_TRUE(hasControlNamed(controls, name)) << name.toStdString();
    }

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Download")));
    EXPECT_TRUE(pumpEventsUntil([&] { return !window.window()->isVisible(); }));
    // Download must hide the window and open exactly the url from the feed.
    EXPECT_EQ(workspace.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/lumora-0.2.0.deb"))});
}

TEST_F(UpdateWindowAccessibilityTest, AFailedCheckIsTriedAgainThroughTheBus)
{
    // A body that is not a feed makes the check fail, which gives the failure title looked for
    // below.
    showAnswer("not a feed");
    const QList<AccessibleControl> controls = accessibleControls();
    EXPECT_EQ(unnamedInteractiveControls(controls).join(u'\n').toStdString(), "");
    EXPECT_TRUE(hasControlNamed(controls, QStringLiteral("Update check failed")));

    // Queued before Try Again, so the retried check gets an answer naming 0.1.0, which the test
    // expects to read as up to date.
    transport.reply(200, R"({"version": "0.1.0", "url": "https://example.com/d"})");
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Try Again")));
    // The retry goes through the scheduler, so the predicate runs pending work on each pass until
    // the phase changes.
    EXPECT_TRUE(pumpEventsUntil([&] {
        scheduler.runPending();
        return model.phase() == UpdateWindowModel::Phase::UpToDate;
    }));
    // One request for the failed check and one for the retry.
    EXPECT_EQ(transport.requests().size(), 2);
}

} // namespace
