// The voice control over the accessibility bus, idle and while recording: every control named, and a screen
// reader's "Press" starts, stops and cancels a recording.
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "ui/uiengine.h"
#include "voiceframe.h"
#include "voicerig.h"

#include <gtest/gtest.h>

namespace {

// A screen reader starts and cancels one recording, then starts and stops another, which is
// transcribed from a queued reply.
TEST(VoiceControlAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    UiEngine ui;
    VoiceRig rig;
    std::unique_ptr<QQuickView> view = showVoiceFrame(ui.engine(), &rig.voice);
    // The status is asserted before show(), since a view that failed to load has nothing to walk.
    ASSERT_EQ(view->status(), QQuickView::Ready);
    view->show();
    ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Start voice recording")));
    ASSERT_TRUE(pumpEventsUntil([&] { return rig.voice.isRecording(); }));
    // The recording controls are waited for on the bus once recording has started, rather than
    // assumed to be there.
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Cancel recording"), 5000).has_value());
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Cancel recording")));
    ASSERT_TRUE(pumpEventsUntil([&] { return !rig.voice.isRecording(); }));
    // Cancelling must end the recording without starting a transcription.
    EXPECT_FALSE(rig.voice.isTranscribing());

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Start voice recording")));
    ASSERT_TRUE(pumpEventsUntil([&] { return rig.voice.isRecording(); }));
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Stop recording"), 5000).has_value());
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Stop recording")));
    ASSERT_TRUE(pumpEventsUntil([&] { return rig.voice.isTranscribing(); }));
    // The reply is queued before the latest recorder finishes, then runPending delivers the
    // transcription to the model.
    rig.transport.reply(200, R"({"text":"spoken words","duration_seconds":1,"credits_remaining":9})");
    rig.recorders.latest().finish(true);
    rig.scheduler.runPending();
    EXPECT_EQ(rig.voice.transcribedText(), QStringLiteral("spoken words"));
}

} // namespace
