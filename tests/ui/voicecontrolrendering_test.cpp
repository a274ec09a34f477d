// The voice control drawn offscreen in each of its states, light and dark, in its regular and compact sizes: what
// it shows and whether its button can be pressed are checked; the pictures are kept under the build folder
// (artifacts/ui/voice-<state>-<theme>.png).
#include "darkpalette.h"
#include "eventpump.h"
#include "quickitems.h"
#include "ui/uiengine.h"
#include "voiceframe.h"
#include "voicerig.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `name` labels the trace and the picture file; `palette` is applied to the application before the
// view is built.
struct Theme
{
    const char *name;
    QPalette palette;
};

const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// An empty `failure` means the failure message must be hidden. `elapsed` is compared only when the
// indicator shows. `tooltip` is read from the view model, not from the view.
struct Expected
{
    bool buttonEnabled;
    bool stopShown;
    bool indicatorShown;
    bool spinnerShown;
    QString elapsed;
    QString failure;
    QString tooltip;
};

// `arrange` drives a fresh rig into the state before any view exists, so the view's first frame
// already shows that state.
struct StateCase
{
    const char *name;
    std::function<void(VoiceRig &)> arrange;
    Expected expected;
};

class VoiceControlRenderingTest : public ::testing::Test
{
protected:
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    // Each call builds a new UiEngine and replaces the previous one. The returned view uses that
    // engine, so the caller lets the earlier view go before calling again, as the loop below does
    // by scoping the view to one iteration.
    std::unique_ptr<QQuickView> show(VoiceRig &rig, const Theme &theme)
    {
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        std::unique_ptr<QQuickView> view = showVoiceFrame(m_ui->engine(), &rig.voice);
        // EXPECT rather than ASSERT because this helper returns a value. The caller asserts on the
        // status again.
        EXPECT_EQ(view->status(), QQuickView::Ready);
        view->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
        return view;
    }

    std::unique_ptr<UiEngine> m_ui;
};

// A missing object records a failure that names it, but null is still returned. Callers that must
// go on, such as for `control`, assert on the result.
QQuickItem *item(QQuickItem *within, const char *name)
{
    QQuickItem *found = findQuickItem(within, QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(VoiceControlRenderingTest, EachStateShowsWhatItMeans)
{
    // The same message an upload answered with status 402 maps to in the API client tests.
    const QString failedUpload = QStringLiteral("Insufficient credits. Please upgrade your plan.");
    const QList<StateCase> cases = {
        {"idle",
         [](VoiceRig &) {},
         {true, false, false, false, {}, {}, QStringLiteral("Click to start voice recording")}},
        {"recording",
         [](VoiceRig &rig) { rig.record(75.3, -12); },
         {true, true, true, false, QStringLiteral("1:15"), {}, QStringLiteral("Click to stop recording")}},
        {"recording-silence",
         [](VoiceRig &rig) { rig.record(4, -160); },
         {true, true, true, false, QStringLiteral("0:04"), {}, QStringLiteral("Click to stop recording")}},
        {"transcribing",
         [](VoiceRig &rig) {
             // Toggling while recording stops the recording and starts transcription, so the
             // button is disabled and the spinner shows.
             rig.record(3, -20);
             rig.voice.toggleRecording();
         },
         {false, false, false, true, {}, {}, QStringLiteral("Click to start voice recording")}},
        {"transcription-failed",
         [](VoiceRig &rig) {
             // The 402 answer is queued before the recording, so the transcription upload receives
             // it. `finish(true)` completes the recorder, and running the scheduler delivers the
             // failure into the model.
             rig.transport.reply(402, R"({"detail":"No credits left"})");
             rig.record(3, -20);
             rig.voice.toggleRecording();
             rig.recorders.latest().finish(true);
             rig.scheduler.runPending();
         },
         {true, false, false, false, {}, failedUpload, QStringLiteral("Click to start voice recording")}},
        {"recorder-error",
         [](VoiceRig &rig) {
             rig.record(2, -20);
             // After an encoder failure the view model's tooltip is empty, unlike every other
             // state here.
             rig.recorders.latest().failEncoding(QStringLiteral("The microphone was disconnected"));
         },
         {true, false, false, false, {}, QStringLiteral("The microphone was disconnected"), QString()}},
    };
    // Every state is drawn in every theme, each with its own rig, so no state leaks from one row
    // into the next.
    for (const StateCase &testCase : cases) {
        for (const Theme &theme : themes) {
            SCOPED_TRACE(std::string(testCase.name) + " " + theme.name);
            VoiceRig rig;
            testCase.arrange(rig);
            std::unique_ptr<QQuickView> view = show(rig, theme);
            ASSERT_EQ(view->status(), QQuickView::Ready);
            const Expected &expected = testCase.expected;
            // Both sizes live in the same view. The compact button is 28 wide and the regular one
            // 44.
            for (const char *size : {"regular", "compact"}) {
                SCOPED_TRACE(size);
                QQuickItem *control = item(view->rootObject(), size);
                ASSERT_NE(control, nullptr);
                QQuickItem *button = item(control, "microphoneButton");
                EXPECT_EQ(button->isEnabled(), expected.buttonEnabled);
                EXPECT_EQ(button->width(), std::string(size) == "compact" ? 28 : 44);
                EXPECT_EQ(item(control, "stopSquare")->isVisible(), expected.stopShown);
                EXPECT_EQ(item(control, "recordingIndicator")->isVisible(), expected.indicatorShown);
                EXPECT_EQ(item(control, "transcribingSpinner")->isVisible(), expected.spinnerShown);
                if (expected.indicatorShown) {
                    EXPECT_EQ(item(control, "elapsedTime")->property("text").toString(), expected.elapsed);
                }
                QQuickItem *failure = item(control, "failureMessage");
                EXPECT_EQ(failure->isVisible(), !expected.failure.isEmpty());
                EXPECT_EQ(failure->property("text").toString(), expected.failure);
                EXPECT_EQ(rig.voice.buttonTooltip(), expected.tooltip);
            }
            const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
            QDir().mkpath(folder);
            EXPECT_TRUE(view->grabWindow().save(
                folder + QStringLiteral("/voice-%1-%2.png")
                             .arg(QString::fromLatin1(testCase.name), QString::fromLatin1(theme.name))));
            // Drains work the rig still has queued before the rig goes out of scope at the end of
            // the iteration.
            rig.scheduler.runPending();
        }
    }
}

TEST_F(VoiceControlRenderingTest, TheButtonsStartStopAndCancel)
{
    VoiceRig rig;
    std::unique_ptr<QQuickView> view = show(rig, themes.first());
    QQuickItem *control = item(view->rootObject(), "regular");
    ASSERT_NE(control, nullptr);
    // Invoking the `clicked` signal directly exercises the view model's handler without simulating
    // a mouse press.
    QMetaObject::invokeMethod(item(control, "microphoneButton"), "clicked");
    EXPECT_TRUE(rig.voice.isRecording());
    // Waits on the event loop because the cancel button's visibility follows the recording state
    // through bindings.
    ASSERT_TRUE(pumpEventsUntil([&] { return item(control, "cancelRecordingButton")->isVisible(); }));
    QMetaObject::invokeMethod(item(control, "cancelRecordingButton"), "clicked");
    // Cancelling ends with neither recording nor transcribing, unlike toggling, which moves on to
    // transcription.
    EXPECT_FALSE(rig.voice.isRecording());
    EXPECT_FALSE(rig.voice.isTranscribing());
}

} // namespace
