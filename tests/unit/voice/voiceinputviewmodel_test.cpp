/*
 * Exercises VoiceInputViewModel, the model behind the voice button, through VoiceRig's recording
 * manager, fake recorders, transport, scheduler, alerts, notifications and settings. A click with
 * toggleRecording starts a recording, and a second click stops it and switches to transcribing.
 * The upload waits until the recorder has completed the file. On success the transcript replaces
 * the text; on failure the text is kept and a message is shown. In both cases the file is deleted.
 * Further tests cover desktop notifications when the popover is hidden, the permission alert, the
 * shortcut, the time limit, and the static time and waveform formatters.
 */
#include "app/appdelegate.h"
#include "support/voicerig.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using RecorderState = AudioRecordingManager::State;

// credits_remaining is checked after success: the app state is expected to show 41.
const QByteArray transcriptBody = R"({"text":"write a haiku about rain","duration_seconds":2.5,"language":"en",
    "credits_remaining":41})";

class VoiceInputViewModelTest : public ::testing::Test, protected VoiceRig
{
protected:
    // Each test starts with the view on screen; the shortcut test shows that posts are ignored
    // otherwise.
    VoiceInputViewModelTest() { voice.setOnScreen(true); }

    // Clicks the button to start, lets a second pass, and clicks again to stop.
    QString recordAndStop()
    {
        voice.toggleRecording();
        EXPECT_TRUE(voice.isRecording());
        // Taken before stop, while the manager still reports a file.
        const QString file = recorder.recordingUrl().value_or(QString());
        // One second passes, so the recording is not empty when it stops.
        scheduler.advance(1.0);
        voice.toggleRecording();
        return file;
    }

    QStringList filesInDirectory() const { return QDir(directory.path()).entryList(QDir::Files); }
};

TEST_F(VoiceInputViewModelTest, TheTranscriptReplacesTheTextOnceTheFileIsCompleteAndTheFileIsDeleted)
{
    QSignalSpy completed(&voice, &VoiceInputViewModel::transcriptionCompleted);
    transport.reply(200, transcriptBody);
    const QString file = recordAndStop();

    // Nothing is uploaded before the recorder has completed the file.
    EXPECT_TRUE(voice.isTranscribing());
    EXPECT_FALSE(voice.buttonEnabled());
    EXPECT_TRUE(transport.requests().isEmpty());
    recorders.latest().finish(true);
    // The completed file triggers the upload, and the scheduler delivers the reply.
    scheduler.runPending();

    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.pathOf(0), "/api/v1/audio/transcribe");
    EXPECT_EQ(voice.transcribedText(), QStringLiteral("write a haiku about rain"));
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(completed.at(0).at(0).toString(), voice.transcribedText());
    EXPECT_FALSE(voice.isTranscribing());
    EXPECT_TRUE(voice.buttonEnabled());
    EXPECT_TRUE(voice.failureMessage().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    // Credits are updated a turn after the transcript, so another runPending is needed before
    // checking them.
    scheduler.runPending();
    EXPECT_EQ(appState.credits(), 41);
}

TEST_F(VoiceInputViewModelTest, AFailedTranscriptionKeepsTheTextShowsWhyAndDeletesTheFile)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeHttpTransport &)> answer;
        QString message;
    };
    const QList<Case> cases = {
        {"no credits", [](FakeHttpTransport &transport) { transport.reply(402, R"({"detail":"No credits"})"); },
         QStringLiteral("Insufficient credits. Please upgrade your plan.")},
        {"bad audio", [](FakeHttpTransport &transport) { transport.reply(400, R"({"detail":"Audio too short"})"); },
         QStringLiteral("Audio too short")},
        {"server down", [](FakeHttpTransport &transport) { transport.fail(TransportError::Kind::CannotConnect); },
         QStringLiteral("Could not connect to the server.")},
    };
    // The cases share one view, so each also proves that the previous failure left the button
    // usable.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.answer(transport);
        const QString file = recordAndStop();
        recorders.latest().finish(true);
        scheduler.runPending();
        // The rig's starting text survives every failure.
        EXPECT_EQ(voice.transcribedText(), QStringLiteral("Draft from before"));
        EXPECT_EQ(voice.failureMessage(), testCase.message);
        EXPECT_FALSE(voice.isTranscribing());
        EXPECT_TRUE(voice.buttonEnabled());
        EXPECT_FALSE(QFileInfo::exists(file));
        // Disposes of the finished recorder before the next case.
        scheduler.runPending();
    }
    // The next recording clears the failure.
    voice.toggleRecording();
    EXPECT_TRUE(voice.failureMessage().isEmpty());
}

TEST_F(VoiceInputViewModelTest, AFailureNobodyCanSeeInThePopoverIsADesktopNotification)
{
    // The failure text is prefixed with "Transcription failed: " in the notification.
    const QStringList notified = {QStringLiteral("Transcription failed: Insufficient credits. Please upgrade your "
                                                 "plan.")};
    // Whether the popover shows when the recording stops and when the answer comes, with notifications on or off.
    struct Case
    {
        const char *name;
        bool shownAtStop;
        bool shownAtAnswer;
        bool notificationsOn;
        QStringList expected;
    };
    // Only visibility when the answer arrives decides: the second and third rows both notify even
    // though the popover was shown at stop in one and not the other.
    const QList<Case> cases = {
        {"popover open throughout: the failure shows beside the button", true, true, true, {}},
        {"popover closed before the answer", true, false, true, notified},
        {"popover closed throughout", false, false, true, notified},
        {"notifications turned off", true, false, false, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        desktopNotifications.shown.clear();
        // The showNotifications setting is read when the answer arrives; with it off, nothing is
        // posted.
        defaults.setValue(QStringLiteral("showNotifications"), testCase.notificationsOn);
        transport.reply(402, R"({"detail":"No credits"})");
        // popoverShown is set once before the stop and again before the answer, so each case
        // controls visibility at both moments.
        popoverShown = testCase.shownAtStop;
        recordAndStop();
        popoverShown = testCase.shownAtAnswer;
        recorders.latest().finish(true);
        scheduler.runPending();
        EXPECT_FALSE(voice.isTranscribing());
        EXPECT_EQ(desktopNotifications.shown, testCase.expected);
        scheduler.runPending();
    }

    // A transcript is no news to notify about.
    desktopNotifications.shown.clear();
    defaults.setValue(QStringLiteral("showNotifications"), true);
    popoverShown = false;
    transport.reply(200, transcriptBody);
    recordAndStop();
    recorders.latest().finish(true);
    scheduler.runPending();
    EXPECT_EQ(voice.transcribedText(), QStringLiteral("write a haiku about rain"));
    EXPECT_TRUE(desktopNotifications.shown.isEmpty());
}

TEST_F(VoiceInputViewModelTest, TheButtonFollowsTheRecorder)
{
    struct Expected
    {
        bool recording;
        bool failed;
        QString tooltip;
        QString name;
    };
    const auto expect = [&](const Expected &expected) {
        EXPECT_EQ(voice.isRecording(), expected.recording);
        EXPECT_EQ(voice.recorderFailed(), expected.failed);
        EXPECT_EQ(voice.buttonTooltip(), expected.tooltip);
        EXPECT_EQ(voice.buttonName(), expected.name);
        // The button stays enabled in every state this test visits.
        EXPECT_TRUE(voice.buttonEnabled());
    };
    expect({false, false, QStringLiteral("Click to start voice recording"), QStringLiteral("Start voice recording")});
    voice.toggleRecording();
    expect({true, false, QStringLiteral("Click to stop recording"), QStringLiteral("Stop recording")});
    recorders.latest().failEncoding(QStringLiteral("The microphone was unplugged"));
    // A recorder failure ends recording, marks the button as failed, empties the tooltip and shows
    // the recorder's own text as the failure.
    expect({false, true, QString(), QStringLiteral("Start voice recording")});
    EXPECT_EQ(voice.failureMessage(), QStringLiteral("The microphone was unplugged"));

    // From the error a click cancels the broken recording and starts a new one.
    const QString broken = recorder.recordingUrl().value_or(QString());
    // A click from the error state cancels the broken recording, deleting its file, and starts a
    // fresh one.
    voice.toggleRecording();
    expect({true, false, QStringLiteral("Click to stop recording"), QStringLiteral("Stop recording")});
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_TRUE(voice.failureMessage().isEmpty());
}

TEST_F(VoiceInputViewModelTest, CancelDiscardsTheRecordingWithoutTranscribing)
{
    voice.toggleRecording();
    const QString file = recorder.recordingUrl().value_or(QString());
    voice.cancelRecording();
    EXPECT_FALSE(voice.isRecording());
    EXPECT_FALSE(voice.isTranscribing());
    EXPECT_FALSE(QFileInfo::exists(file));
    // The recorder's late report after a cancel sends nothing and keeps the text.
    recorders.latest().finish(true);
    EXPECT_TRUE(transport.requests().isEmpty());
    EXPECT_EQ(voice.transcribedText(), QStringLiteral("Draft from before"));
}

TEST_F(VoiceInputViewModelTest, WithoutAnInputTheAlertOffersTheSoundSettings)
{
    struct Case
    {
        const char *name;
        int button;
        bool settingsExist;
        QList<Workspace::SettingsPane> opened;
        QString message;
    };
    const QList<Case> cases = {
        {"cancel", 1, true, {}, QString()},
        {"open settings", 0, true, {Workspace::SettingsPane::Microphone}, QString()},
        {"no settings program",
         0,
         false,
         {Workspace::SettingsPane::Microphone},
         VoiceInputViewModel::noSoundSettingsMessage},
    };
    // Without an input, every click shows the alert instead of recording.
    permission.granted = false;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        alerts.shown.clear();
        // The button index the alert returns: 0 is Open Settings and 1 is Cancel, following the
        // expected button order.
        alerts.answer = testCase.button;
        workspace.openedPanes.clear();
        workspace.opensSettings = testCase.settingsExist;
        voice.toggleRecording();
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("Microphone Access Required"));
        EXPECT_EQ(alerts.shown.at(0).informativeText,
                  QStringLiteral("Please grant microphone access in System Settings to use voice input."));
        EXPECT_EQ(alerts.shown.at(0).buttons, (QStringList{QStringLiteral("Open Settings"), QStringLiteral("Cancel")}));
        // The alert flag is cleared once it has been answered.
        EXPECT_FALSE(voice.showPermissionAlert());
        EXPECT_EQ(workspace.openedPanes, testCase.opened);
        // A failure message appears only when the settings pane could not be opened.
        EXPECT_EQ(voice.failureMessage(), testCase.message);
        EXPECT_FALSE(voice.isRecording());
        // No recorder is ever created, so no file appears.
        EXPECT_EQ(recorders.created, 0);
        EXPECT_TRUE(filesInDirectory().isEmpty());
    }
}

TEST_F(VoiceInputViewModelTest, TheShortcutStartsARecordingOnlyWhenItCanStartOne)
{
    const auto post = [&] { notifications.post(AppDelegate::startVoiceRecordingNotification); };

    voice.setOnScreen(false);
    post();
    EXPECT_FALSE(voice.isRecording());

    voice.setOnScreen(true);
    post();
    EXPECT_TRUE(voice.isRecording());
    // A second press never stops the recording nor starts another.
    post();
    EXPECT_TRUE(voice.isRecording());
    EXPECT_EQ(recorders.created, 1);

    voice.toggleRecording();
    EXPECT_TRUE(voice.isTranscribing());
    // While transcribing, the shortcut neither starts a recording nor creates a recorder.
    post();
    EXPECT_FALSE(voice.isRecording());
    EXPECT_EQ(recorders.created, 1);
    // Finishes the pending transcription so the test ends with nothing in flight.
    transport.reply(200, transcriptBody);
    recorders.latest().finish(true);
    scheduler.runPending();
}

TEST_F(VoiceInputViewModelTest, ARecordingStoppedAtTheTimeLimitIsTranscribed)
{
    transport.reply(200, transcriptBody);
    voice.toggleRecording();
    const QString file = recorder.recordingUrl().value_or(QString());
    // Passing the limit stops the recording by itself and hands it to transcription, just as a
    // click would.
    scheduler.advance(AudioRecordingManager::maxDuration + 1);
    EXPECT_FALSE(voice.isRecording());
    EXPECT_TRUE(voice.isTranscribing());
    recorders.latest().finish(true);
    scheduler.runPending();
    EXPECT_EQ(voice.transcribedText(), QStringLiteral("write a haiku about rain"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(VoiceInputFormats, ElapsedTimeShowsWholeMinutesAndSeconds)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    for (const Case &testCase :
         QList<Case>{{0, "0:00"}, {9.9, "0:09"}, {59.99, "0:59"}, {75.3, "1:15"}, {299.9, "4:59"}, {600, "10:00"}}) {
        EXPECT_EQ(VoiceInputViewModel::formatElapsed(testCase.seconds), QString::fromLatin1(testCase.text))
            << testCase.seconds;
    }
}

TEST(VoiceInputFormats, WaveformBarsGrowWithTheLevel)
{
    // At level 0 every bar has the minimum height of 3; zero bars gives an empty list.
    EXPECT_EQ(VoiceInputViewModel::barHeights(0, 5), QList<qreal>(5, 3.0));
    EXPECT_TRUE(VoiceInputViewModel::barHeights(0.5, 0).isEmpty());
    struct Case
    {
        double level;
        int bar;
        double height;
    };
    // The rows fit height = (sin(5·level + 0.8·bar)·0.4 + 0.6)·level·13 + 3; for example, bar 4 at
    // level 1 uses sin(5 + 3.2), and bar 2 at level 0.5 uses sin(2.5 + 1.6).
    for (const Case &testCase : QList<Case>{{1, 0, (std::sin(5.0) * 0.4 + 0.6) * 13 + 3},
                                            {1, 4, (std::sin(5 + 3.2) * 0.4 + 0.6) * 13 + 3},
                                            {0.5, 2, (std::sin(2.5 + 1.6) * 0.4 + 0.6) * 0.5 * 13 + 3}}) {
        EXPECT_DOUBLE_EQ(VoiceInputViewModel::barHeights(testCase.level, 5).at(testCase.bar), testCase.height);
    }
    // Worked value: sin(5) ≈ −0.959, so (−0.384 + 0.6)·13 + 3 ≈ 5.81.
    EXPECT_NEAR(VoiceInputViewModel::barHeights(1, 5).at(0), 5.81, 0.01);
    // The sine term keeps the factor within 0.2..1, so at level 1 every bar lies between 3 and 3 +
    // 13 = 16.
    for (const qreal height : VoiceInputViewModel::barHeights(1, 5)) {
        EXPECT_GE(height, 3.0);
        EXPECT_LE(height, 16.0);
    }
}

} // namespace
