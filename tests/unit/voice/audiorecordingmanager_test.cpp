/*
 * Exercises AudioRecordingManager over fake recorders, permission and workspace, with a manually
 * driven scheduler and files written into a temporary directory. RecorderRig builds the manager
 * lazily, so a test can arrange the fakes before the manager sees them. The scheduler's advance
 * moves the level and duration timers. Its runPending performs work the manager defers to a later
 * turn, such as the first permission check and disposing of a recorder. The tests follow a
 * recording from start through metering, the time limit, stop and completion, cancel and failure,
 * and they also cover the permission and settings requests.
 */
#include "fakes/fakeaudiorecorder.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "runtime/manualscheduler.h"
#include "voice/audiorecordingmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using State = AudioRecordingManager::State;
using PermissionStatus = AudioRecordingManager::PermissionStatus;

// A manager over fakes, made on first use so that a test can arrange the fakes before.
struct RecorderRig
{
    // Permission is granted by default so startRecording succeeds unless a test revokes it.
    RecorderRig() { permission.granted = true; }

    AudioRecordingManager &manager()
    {
        // Built once on first use; later calls return the same manager.
        if (!m_manager) {
            m_manager = std::make_unique<AudioRecordingManager>(
                AudioRecordingManager::Parts{recorders, permission, workspace, scheduler, directory.path()});
        }
        return *m_manager;
    }

    // Starts a recording and returns its file.
    QString startedRecording()
    {
        manager().startRecording();
        EXPECT_EQ(manager().state(), State::Recording);
        // An empty string when the manager reports no file, so the caller's comparisons then fail
        // visibly.
        return manager().recordingUrl().value_or(QString());
    }

    QStringList filesInDirectory() const { return QDir(directory.path()).entryList(QDir::Files); }

    // Members are destroyed in reverse order, so the directory outlives everything else and the
    // manager, declared last, goes first, before the fakes it was built over.
    QTemporaryDir directory;
    // Before the scheduler: its jobs may hold recorders.
    FakeAudioRecorders recorders;
    ManualScheduler scheduler;
    FakeRecordPermission permission;
    FakeWorkspace workspace;
    std::unique_ptr<AudioRecordingManager> m_manager;
};

class AudioRecordingManagerTest : public ::testing::Test, protected RecorderRig
{};

TEST_F(AudioRecordingManagerTest, StartWritesAFreshlyNamedFileInTheTemporaryDirectory)
{
    const QString first = startedRecording();
    // Both sides are made absolute, so the file must sit directly in the temporary directory.
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(directory.path()).absoluteFilePath());
    // Uppercase UUID form between the fixed prefix and the .m4a extension, so every recording gets
    // a name of its own.
    const QRegularExpression name(
        QStringLiteral("^voice_recording_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.m4a$"));
    EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
    // The file must exist as soon as recording starts, not only after stop.
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(manager().recordingDuration(), 0);
    EXPECT_TRUE(manager().errorMessage().isEmpty());

    manager().stopRecording();
    // A second recording after stop gets a new name rather than reusing the first.
    EXPECT_NE(startedRecording(), first);
}

TEST_F(AudioRecordingManagerTest, StartFailuresEndInTheErrorStateWithTheirMessage)
{
    struct Case
    {
        const char *name;
        std::function<void(RecorderRig &)> arrange;
        QString message;
        bool fileLeft;
    };
    const QList<Case> cases = {
        {"no input", [](RecorderRig &test) { test.permission.granted = false; },
         QStringLiteral("Microphone permission required"), false},
        {"no recorder",
         [](RecorderRig &test) { test.recorders.creationFailure = QStringLiteral("no AAC encoder is installed"); },
         QStringLiteral("Failed to start recording: no AAC encoder is installed"), false},
        {"input refuses", [](RecorderRig &test) { test.recorders.inputRefuses = true; },
         QStringLiteral("Could not start recording. Please check microphone permissions."), false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own rig, so a failed start cannot leak into the next case.
        RecorderRig test;
        test.manager();
        // Lets the manager's deferred first permission check finish while permission is still
        // granted; only then is the failure arranged, so the "no input" case shows that start
        // checks permission again.
        test.scheduler.runPending();
        testCase.arrange(test);
        test.manager().startRecording();
        EXPECT_EQ(test.manager().state(), State::Error);
        EXPECT_EQ(test.manager().errorMessage(), testCase.message);
        // A failed start keeps no recorder and leaves no file behind.
        EXPECT_TRUE(test.recorders.alive.isEmpty());
        EXPECT_TRUE(test.filesInDirectory().isEmpty()) << test.filesInDirectory().join(u' ').toStdString();
        // No timer runs for a recording that never started.
        EXPECT_EQ(test.scheduler.pendingCount(), 0);
    }
}

TEST_F(AudioRecordingManagerTest, LevelFollowsTheInputPowerTwentyTimesASecond)
{
    struct Case
    {
        float decibels;
        float level;
    };
    const QList<Case> cases = {
        {-160.0F, 0.0F}, {-80.0F, 0.0F}, {-50.0F, 0.0F}, {-25.0F, 0.5F}, {-10.0F, 0.8F}, {0.0F, 1.0F}, {3.0F, 1.0F},
    };
    startedRecording();
    FakeAudioRecorder &recorder = recorders.latest();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.decibels);
        // Checks the static mapping directly, and then checks that the polled level agrees with it
        // after one tick.
        EXPECT_FLOAT_EQ(AudioRecordingManager::levelForPower(testCase.decibels), testCase.level);
        recorder.power = testCase.decibels;
        // One level interval is one meter tick, so the new power shows up in audioLevel at once.
        scheduler.advance(AudioRecordingManager::levelInterval);
        EXPECT_FLOAT_EQ(manager().audioLevel(), testCase.level);
    }
    const int before = recorder.meterUpdates;
    scheduler.advance(1.0);
    // A whole second holds exactly 20 meter updates.
    EXPECT_EQ(recorder.meterUpdates - before, 20);
}

TEST_F(AudioRecordingManagerTest, DurationCountsTenthsAndTheLimitStopsOnTheTickThatReachesFiveMinutes)
{
    const QString file = startedRecording();
    QSignalSpy limit(&manager(), &AudioRecordingManager::limitReached);
    scheduler.advance(1.0);
    // Near rather than equal, since ten added tenths need not sum to exactly 1.0.
    EXPECT_NEAR(manager().recordingDuration(), 1.0, 1e-9);

    // 3000 tenths added one by one stay just short of 300 in floating point.
    for (int tick = 10; tick < 3000; ++tick) {
        scheduler.advance(AudioRecordingManager::durationStep);
    }
    EXPECT_EQ(manager().state(), State::Recording);
    EXPECT_LT(manager().recordingDuration(), AudioRecordingManager::maxDuration);
    EXPECT_EQ(recorders.latest().stopCount, 0);

    // The 3001st tick is the one that reaches maxDuration; it stops the recorder once and resets
    // duration, level and metering.
    scheduler.advance(AudioRecordingManager::durationStep);
    EXPECT_EQ(manager().state(), State::Idle);
    EXPECT_EQ(manager().recordingDuration(), 0);
    EXPECT_EQ(manager().audioLevel(), 0);
    EXPECT_FALSE(manager().isMetering());
    EXPECT_EQ(recorders.latest().stopCount, 1);
    // ASSERT so that the at(0) below never reads past the end.
    ASSERT_EQ(limit.count(), 1);
    // The limit signal carries the recording's file, and the file is kept for the caller.
    EXPECT_EQ(limit.at(0).at(0).toString(), file);
    EXPECT_TRUE(QFileInfo::exists(file));

    // Both timers are gone: nothing moves any more.
    scheduler.advance(1.0);
    EXPECT_EQ(manager().recordingDuration(), 0);
    EXPECT_EQ(recorders.latest().stopCount, 1);
}

TEST_F(AudioRecordingManagerTest, StopHandsOverTheFileOnceTheRecorderHasCompletedIt)
{
    const QString file = startedRecording();
    recorders.latest().power = -10;
    // Half a second with a loud input, so that the reset of level and duration on stop is visible.
    scheduler.advance(0.5);
    QSignalSpy finished(&manager(), &AudioRecordingManager::recordingFinished);

    // Stop returns the file at once, but the file counts as finishing until the recorder reports
    // that it is complete.
    EXPECT_EQ(manager().stopRecording(), file);
    EXPECT_EQ(manager().state(), State::Idle);
    EXPECT_EQ(manager().recordingDuration(), 0);
    EXPECT_EQ(manager().audioLevel(), 0);
    EXPECT_FALSE(manager().isMetering());
    FakeAudioRecorder &recorder = recorders.latest();
    EXPECT_EQ(recorder.stopCount, 1);
    EXPECT_TRUE(manager().isFinishing(file));
    // A second stop hands over the same file and stops nothing more.
    EXPECT_EQ(manager().stopRecording(), file);
    EXPECT_EQ(recorder.stopCount, 1);

    // Only the recorder's report ends finishing and emits recordingFinished with the file and
    // success.
    recorder.finish(true);
    EXPECT_FALSE(manager().isFinishing(file));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), file);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(manager().state(), State::Idle);
    EXPECT_TRUE(QFileInfo::exists(file));
    // The recorder goes on a later turn, not inside its own report.
    EXPECT_EQ(recorders.alive.size(), 1);
    scheduler.runPending();
    EXPECT_TRUE(recorders.alive.isEmpty());
}

TEST_F(AudioRecordingManagerTest, ARecordingWhoseFileCannotBeCompletedFails)
{
    const QString file = startedRecording();
    QSignalSpy finished(&manager(), &AudioRecordingManager::recordingFinished);
    manager().stopRecording();
    // A failed completion turns the stop into the error state, and the signal reports false.
    recorders.latest().finish(false);
    EXPECT_EQ(manager().state(), State::Error);
    EXPECT_EQ(manager().errorMessage(), QStringLiteral("Recording failed"));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(1).toBool());
}

TEST_F(AudioRecordingManagerTest, CancelDeletesTheFileAndIgnoresTheRecordersLateReport)
{
    const QString file = startedRecording();
    QSignalSpy finished(&manager(), &AudioRecordingManager::recordingFinished);
    scheduler.advance(2.0);
    // Cancel stops the recorder and deletes the file at once, without waiting for the recorder's
    // report.
    manager().cancelRecording();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(manager().recordingUrl().has_value());
    EXPECT_EQ(manager().state(), State::Idle);
    EXPECT_EQ(manager().recordingDuration(), 0);
    EXPECT_FALSE(manager().isFinishing(file));
    EXPECT_EQ(recorders.latest().stopCount, 1);

    // The recorder's report after a cancel changes no state and emits nothing.
    recorders.latest().finish(false);
    EXPECT_EQ(manager().state(), State::Idle);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(filesInDirectory().isEmpty());
}

TEST_F(AudioRecordingManagerTest, AFailureWhileRecordingStopsTheClockAndCancelClearsIt)
{
    struct Case
    {
        std::optional<QString> error;
        QString message;
    };
    // Both cases run on the fixture's one manager, so the second case also shows that recording
    // can start again after a cancel from the error state.
    for (const Case &testCase :
         QList<Case>{{QStringLiteral("The input went away"), QStringLiteral("The input went away")},
                     {std::nullopt, QStringLiteral("Recording error")}}) {
        SCOPED_TRACE(testCase.message.toStdString());
        const QString file = startedRecording();
        scheduler.advance(1.0);
        recorders.latest().failEncoding(testCase.error);
        EXPECT_EQ(manager().state(), State::Error);
        EXPECT_EQ(manager().errorMessage(), testCase.message);
        EXPECT_FALSE(manager().isMetering());
        const double duration = manager().recordingDuration();
        // Duration stays frozen once the recording has failed.
        scheduler.advance(1.0);
        EXPECT_EQ(manager().recordingDuration(), duration);

        // Cancel from the error state returns to idle, clears the message and deletes the file.
        manager().cancelRecording();
        EXPECT_EQ(manager().state(), State::Idle);
        EXPECT_TRUE(manager().errorMessage().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
        recorders.latest().finish(false);
        EXPECT_EQ(manager().state(), State::Idle);
        // Disposes of the recorder on its later turn before the next case starts.
        scheduler.runPending();
    }
}

TEST_F(AudioRecordingManagerTest, PermissionIsWhetherAnInputExistsAndRequestsAnswerOnALaterTurn)
{
    permission.granted = false;
    // Unknown until the deferred first check runs.
    EXPECT_EQ(manager().permissionStatus(), PermissionStatus::Unknown);
    scheduler.runPending();
    EXPECT_EQ(manager().permissionStatus(), PermissionStatus::Denied);
    permission.granted = true;
    // checkPermission answers at once, unlike requestPermission below.
    manager().checkPermission();
    EXPECT_EQ(manager().permissionStatus(), PermissionStatus::Authorized);

    struct Case
    {
        bool inputExists;
        PermissionStatus status;
    };
    for (const Case &testCase : QList<Case>{{false, PermissionStatus::Denied}, {true, PermissionStatus::Authorized}}) {
        permission.granted = testCase.inputExists;
        std::optional<bool> answer;
        std::optional<PermissionStatus> statusWhenAnswered;
        // The status is already updated when the callback runs, as the captured statusWhenAnswered
        // shows.
        manager().requestPermission([&](bool granted) {
            answer = granted;
            statusWhenAnswered = manager().permissionStatus();
        });
        // The answer never arrives inside the call itself, only on a later turn.
        EXPECT_FALSE(answer.has_value());
        scheduler.runPending();
        EXPECT_EQ(answer, testCase.inputExists);
        EXPECT_EQ(statusWhenAnswered, testCase.status);
    }
}

TEST_F(AudioRecordingManagerTest, OpenSettingsOpensTheMicrophonePaneAndSaysWhenThereIsNone)
{
    // Returns true and records the microphone pane when settings can be opened, and false when
    // they cannot.
    EXPECT_TRUE(manager().openMicrophoneSettings());
    EXPECT_EQ(workspace.openedPanes, QList<Workspace::SettingsPane>{Workspace::SettingsPane::Microphone});
    workspace.opensSettings = false;
    EXPECT_FALSE(manager().openMicrophoneSettings());
}

} // namespace
