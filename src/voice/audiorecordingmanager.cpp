/*
 * Drives one AudioRecorder at a time with two repeating timers from the scheduler. startRecording
 * creates the recorder on a freshly named file, tick adds durationStep and stops at maxDuration,
 * and refreshLevel turns the meter's power into a 0 to 1 level. Stopping or cancelling moves the
 * recorder into m_finishing, where it stays until its delegate callback reports the file done.
 * Only then, and only for files that were not discarded, are coroutines waiting in fileCompleted
 * resumed on a later turn and recordingFinished emitted. The setters emit their change signals
 * only when a value actually changes.
 */
#include "voice/audiorecordingmanager.h"

#include "platform/recordpermission.h"
#include "platform/workspace.h"
#include "runtime/error.h"
#include "runtime/logger.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

const QString component = QStringLiteral("AudioRecordingManager");

// Each call builds the name from a new random UUID, upper-cased and without braces, so a replaced
// recording and the one after it get distinct paths.
QString freshRecordingName()
{
    return QStringLiteral("voice_recording_%1.m4a").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace

// Parts holds references, so the recorders, permission, workspace and scheduler must outlive the
// manager. The posted check captures a QPointer, so it does nothing if the manager is destroyed
// before its turn comes.
AudioRecordingManager::AudioRecordingManager(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // On a later turn: the first look at the sound server may take a moment, which the program's start should not
    // wait for.
    m_parts.scheduler.post([self = QPointer(this)] { self ? self->checkPermission() : void(); });
}

AudioRecordingManager::~AudioRecordingManager() = default;

// Worked through: -25 dB gives (−25+50)/50 = 0.5, -60 dB gives −0.2 and is clamped to 0, and +3 dB
// is clamped to 1.
float AudioRecordingManager::levelForPower(float decibels)
{
    return std::clamp((decibels + 50.0F) / 50.0F, 0.0F, 1.0F);
}

void AudioRecordingManager::checkPermission()
{
    setPermissionStatus(m_parts.permission.isGranted() ? PermissionStatus::Authorized : PermissionStatus::Denied);
}

void AudioRecordingManager::requestPermission(std::function<void(bool granted)> completion)
{
    // Nobody is asked on this desktop: the answer is whether an input exists, given on a later turn as a system
    // prompt's answer would be.
    m_parts.scheduler.post([self = QPointer(this), completion = std::move(completion)] {
        // If the manager is gone by the later turn, completion is never called.
        if (!self) {
            return;
        }
        self->checkPermission();
        completion(self->m_permissionStatus == PermissionStatus::Authorized);
    });
}

void AudioRecordingManager::startRecording()
{
    // This asks the platform directly instead of reading the cached m_permissionStatus, so a
    // permission change made since the last check is seen.
    if (!m_parts.permission.isGranted()) {
        setState(State::Error, permissionRequiredMessage);
        return;
    }
    if (m_recorder) {
        // A start while a recording runs replaces it; the old one is nobody's any more.
        endCurrentRecording(true);
        // endCurrentRecording has already queued the old recorder as discarded, so its later
        // finish report emits nothing for this file.
        deleteRecording(*m_recordingUrl);
    }
    const QString filePath = QDir(m_parts.temporaryDirectory).filePath(freshRecordingName());
    m_recordingUrl = filePath;
    std::unique_ptr<AudioRecorder> recorder;
    try {
        // The factory may throw; the exception's description follows startFailedPrefix in the
        // error message, and no recorder becomes current.
        recorder = m_parts.recorders.create(filePath, *this);
    } catch (const std::exception &failure) {
        setState(State::Error, startFailedPrefix + describe(failure));
        return;
    }
    if (!recorder->record()) {
        // It may have created the file before the input refused.
        deleteRecording(filePath);
        setState(State::Error, recordRefusedMessage);
        return;
    }
    // Only a recorder whose record() succeeded becomes current, so every failure above leaves
    // m_recorder empty.
    m_recorder = std::move(recorder);
    setState(State::Recording);
    setDuration(0);
    // Both callbacks capture a raw this. Resetting m_timer and m_levelTimer is how every end of a
    // recording stops them, and isMetering reports whether the level timer exists.
    m_timer = m_parts.scheduler.every(durationStep, [this] { tick(); });
    m_levelTimer = m_parts.scheduler.every(levelInterval, [this] { refreshLevel(); });
    Log::line(component, QStringLiteral("Recording started"));
}

void AudioRecordingManager::tick()
{
    setDuration(m_recordingDuration + durationStep);
    // Reaching the limit goes through stopRecording like a user stop, so the file still completes
    // through recordingFinished; limitReached follows only when a path is set.
    if (m_recordingDuration >= maxDuration) {
        Log::line(component, QStringLiteral("Recording stopped at the time limit"));
        const std::optional<QString> filePath = stopRecording();
        if (filePath) {
            Q_EMIT limitReached(*filePath);
        }
    }
}

void AudioRecordingManager::refreshLevel()
{
    if (!m_recorder) {
        return;
    }
    m_recorder->updateMeters();
    // Uses channel 0's average power; for example −10 dB becomes level 0.8.
    setLevel(levelForPower(m_recorder->averagePower(0)));
}

// Returns the last path even when nothing was running, because only cancelRecording clears
// m_recordingUrl. The file may still be incomplete until recordingFinished or fileCompleted.
std::optional<QString> AudioRecordingManager::stopRecording()
{
    endCurrentRecording(false);
    setDuration(0);
    setLevel(0);
    setState(State::Idle);
    return m_recordingUrl;
}

void AudioRecordingManager::cancelRecording()
{
    // The recorder is queued as discarded before its file is deleted, so its later finish report
    // neither wakes waiters nor emits recordingFinished.
    endCurrentRecording(true);
    if (m_recordingUrl) {
        deleteRecording(*m_recordingUrl);
        m_recordingUrl.reset();
    }
    setDuration(0);
    setLevel(0);
    setState(State::Idle);
}

// The timers stop even when no recorder is current. The recorder enters m_finishing before stop()
// is called, so a finish reported from inside stop() already finds its entry, and the shared_ptr
// there keeps the recorder alive until then.
void AudioRecordingManager::endCurrentRecording(bool discarded)
{
    m_timer.reset();
    m_levelTimer.reset();
    if (!m_recorder) {
        return;
    }
    std::shared_ptr<AudioRecorder> recorder = std::move(m_recorder);
    m_finishing.push_back({recorder, m_recordingUrl.value_or(QString()), discarded});
    recorder->stop();
}

bool AudioRecordingManager::openMicrophoneSettings()
{
    return m_parts.workspace.openSystemSettings(Workspace::SettingsPane::Microphone);
}

void AudioRecordingManager::deleteRecording(const QString &filePath)
{
    QFile::remove(filePath);
}

// Discarded entries do not count, so awaiting a cancelled file completes at once.
bool AudioRecordingManager::isFinishing(const QString &filePath) const
{
    return std::any_of(m_finishing.begin(), m_finishing.end(),
                       [&](const Finishing &entry) { return !entry.discarded && entry.filePath == filePath; });
}

// await_ready asks isFinishing. While the file is still being finished, the coroutine handle is
// queued in m_completionWaiters, and audioRecorderDidFinishRecording resumes it.
struct AudioRecordingManager::CompletionAwaiter
{
    AudioRecordingManager &manager;
    QString filePath;

    bool await_ready() const { return !manager.isFinishing(filePath); }
    void await_suspend(std::coroutine_handle<> waiting) { manager.m_completionWaiters.push_back({filePath, waiting}); }
    void await_resume() const {}
};

QCoro::Task<> AudioRecordingManager::fileCompleted(QString filePath)
{
    CompletionAwaiter completion{*this, std::move(filePath)};
    co_await completion;
}

void AudioRecordingManager::audioRecorderDidFinishRecording(AudioRecorder &recorder, bool successfully)
{
    const auto entry = std::find_if(m_finishing.begin(), m_finishing.end(),
                                    [&](const Finishing &finishing) { return finishing.recorder.get() == &recorder; });
    if (entry == m_finishing.end()) {
        // The running recorder ended by itself: its input went away.
        if (&recorder == m_recorder.get() && !successfully) {
            m_timer.reset();
            m_levelTimer.reset();
            setLevel(0);
            setState(State::Error, recordingFailedMessage);
        }
        return;
    }
    // The entry is copied before the erase, so its recorder and path remain usable below.
    const Finishing finished = *entry;
    m_finishing.erase(entry);
    // The recorder is inside its own report: it goes on a later turn.
    m_parts.scheduler.post([recorder = finished.recorder] {});
    if (finished.discarded) {
        return;
    }
    for (auto waiter = m_completionWaiters.begin(); waiter != m_completionWaiters.end();) {
        if (waiter->filePath == finished.filePath) {
            // Resumption is posted rather than run inline, so the waiting coroutine runs only
            // after this callback and its recordingFinished emission.
            m_parts.scheduler.post([waiting = waiter->waiting] { waiting.resume(); });
            waiter = m_completionWaiters.erase(waiter);
        } else {
            ++waiter;
        }
    }
    if (!successfully) {
        Log::line(component, QStringLiteral("A recording's file could not be completed"));
        // The failure of an older file does not overwrite the state of a new recording that is
        // already running.
        if (m_state != State::Recording) {
            setState(State::Error, recordingFailedMessage);
        }
    }
    Q_EMIT recordingFinished(finished.filePath, successfully);
}

void AudioRecordingManager::audioRecorderEncodeErrorDidOccur(AudioRecorder &recorder,
                                                             const std::optional<QString> &error)
{
    if (&recorder != m_recorder.get()) {
        // A stopped recorder's failure arrives as its unsuccessful finish.
        return;
    }
    Log::line(component, QStringLiteral("Recording failed: ") + error.value_or(QStringLiteral("no reason given")));
    // The recording is over: the time and the meter stop with it. Cancelling clears the error and the file.
    m_timer.reset();
    m_levelTimer.reset();
    setLevel(0);
    setState(State::Error, error.value_or(recordingErrorMessage));
}

// State and message are compared together: an error with a new message is emitted again even
// though the state is unchanged, and any call without a message clears the old one through the
// default argument.
void AudioRecordingManager::setState(State state, const QString &message)
{
    if (m_state == state && m_errorMessage == message) {
        return;
    }
    m_state = state;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

void AudioRecordingManager::setDuration(double seconds)
{
    if (m_recordingDuration == seconds) {
        return;
    }
    m_recordingDuration = seconds;
    Q_EMIT recordingDurationChanged();
}

void AudioRecordingManager::setLevel(float level)
{
    if (m_audioLevel == level) {
        return;
    }
    m_audioLevel = level;
    Q_EMIT audioLevelChanged();
}

void AudioRecordingManager::setPermissionStatus(PermissionStatus status)
{
    if (m_permissionStatus == status) {
        return;
    }
    m_permissionStatus = status;
    Q_EMIT permissionStatusChanged();
}
