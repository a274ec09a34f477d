/*
 * Runs the microphone control on AudioRecordingManager. Clicks and the shortcut notification go
 * through beginRecording, which settles the microphone permission first. A stopped or limit-ended
 * recording goes to transcribeRecording, a detached coroutine that waits for the file, sends it to
 * PromptService and writes back the text. m_isTranscribing blocks new recordings until that ends.
 * Callbacks and coroutines hold a QPointer and stop touching the model once it is destroyed.
 */
#include "ui/models/voice/voiceinputviewmodel.h"

#include "app/appdelegate.h"
#include "app/usernotifier.h"
#include "backend/promptservice.h"
#include "platform/alerts.h"
#include "platform/notificationcenter.h"
#include "runtime/error.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QPointer>

#include <cmath>

namespace {

const QString component = QStringLiteral("VoiceInput");

using RecorderState = AudioRecordingManager::State;
using PermissionStatus = AudioRecordingManager::PermissionStatus;

} // namespace

VoiceInputViewModel::VoiceInputViewModel(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    AudioRecordingManager &recorder = m_parts.recorder;
    // Any recorder state change can move isRecording, recorderFailed, the tooltip and the name,
    // all of which notify through changed.
    connect(&recorder, &AudioRecordingManager::stateChanged, this, &VoiceInputViewModel::changed);
    connect(&recorder, &AudioRecordingManager::recordingDurationChanged, this,
            &VoiceInputViewModel::elapsedTextChanged);
    connect(&recorder, &AudioRecordingManager::audioLevelChanged, this, &VoiceInputViewModel::waveformHeightsChanged);
    // Five minutes of speech are not thrown away: the recording stopped at the limit is transcribed as a stop would.
    connect(&recorder, &AudioRecordingManager::limitReached, this, [this](const QString &filePath) {
        // While a transcription runs, a recording ended at the limit is not transcribed.
        if (!m_isTranscribing) {
            startDetached(transcribeRecording(filePath), component, QStringLiteral("Transcribing"));
        }
    });
    // The id is kept for the destructor, which removes the observer so the callback cannot reach a
    // destroyed model.
    m_observer = m_parts.notifications.addObserver(AppDelegate::startVoiceRecordingNotification,
                                                   [this] { startFromShortcut(); });
}

VoiceInputViewModel::~VoiceInputViewModel()
{
    m_parts.notifications.removeObserver(m_observer);
}

QString VoiceInputViewModel::formatElapsed(double seconds)
{
    // Truncates toward zero, and minutes do not roll into hours: 3725.9 gives "62:05".
    const auto whole = static_cast<int>(seconds);
    return QString::asprintf("%d:%02d", whole / 60, whole % 60);
}

QList<qreal> VoiceInputViewModel::barHeights(double level, int barCount)
{
    QList<qreal> heights;
    for (int bar = 0; bar < barCount; ++bar) {
        // The sine term keeps the factor between 0.2 and 1, so at level 1 bars range from 5.6 to
        // 16 and at level 0 every bar is 3; the bar index shifts the phase.
        heights.append((std::sin(5 * level + 0.8 * bar) * 0.4 + 0.6) * level * 13 + 3);
    }
    return heights;
}

void VoiceInputViewModel::setTranscribedText(const QString &text)
{
    if (m_transcribedText == text) {
        return;
    }
    m_transcribedText = text;
    Q_EMIT transcribedTextChanged();
}

QString VoiceInputViewModel::buttonTooltip() const
{
    switch (m_parts.recorder.state()) {
    case RecorderState::Recording:
        return stopTooltip;
    case RecorderState::Error:
        return {};
    case RecorderState::Idle:
    case RecorderState::Processing:
        break;
    }
    return startTooltip;
}

QString VoiceInputViewModel::buttonName() const
{
    if (m_isTranscribing) {
        return QStringLiteral("Transcribing");
    }
    return isRecording() ? QStringLiteral("Stop recording") : QStringLiteral("Start voice recording");
}

QString VoiceInputViewModel::failureMessage() const
{
    // While the recorder is in Error, its own message wins over a transcription or permission
    // error.
    if (recorderFailed()) {
        return m_parts.recorder.errorMessage();
    }
    return m_errorMessage;
}

void VoiceInputViewModel::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen) {
        return;
    }
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged();
}

void VoiceInputViewModel::toggleRecording()
{
    if (m_isTranscribing) {
        return;
    }
    switch (m_parts.recorder.state()) {
    case RecorderState::Recording:
        if (const std::optional<QString> filePath = m_parts.recorder.stopRecording()) {
            startDetached(transcribeRecording(*filePath), component, QStringLiteral("Transcribing"));
        }
        return;
    case RecorderState::Error:
        // The failed recording is discarded before a fresh start, so the next click starts over.
        m_parts.recorder.cancelRecording();
        beginRecording();
        return;
    case RecorderState::Idle:
    case RecorderState::Processing:
        beginRecording();
        return;
    }
}

void VoiceInputViewModel::cancelRecording()
{
    m_parts.recorder.cancelRecording();
    setErrorMessage({});
}

void VoiceInputViewModel::startFromShortcut()
{
    // A notification never stops a recording nor interrupts a transcription.
    if (!m_onScreen || m_isTranscribing || m_parts.recorder.state() == RecorderState::Recording) {
        return;
    }
    beginRecording();
}

void VoiceInputViewModel::beginRecording()
{
    // A new attempt clears the last failure first, so a stale message never sits beside a fresh
    // recording.
    setErrorMessage({});
    AudioRecordingManager &recorder = m_parts.recorder;
    // Refreshed on each attempt, so access granted or revoked in the system settings since the
    // last attempt is seen.
    recorder.checkPermission();
    switch (recorder.permissionStatus()) {
    case PermissionStatus::NotDetermined:
    case PermissionStatus::Unknown:
        // The answer may come after this model is gone, and the QPointer makes it do nothing then.
        // A grant starts recording at once; a refusal shows the alert.
        recorder.requestPermission([self = QPointer(this)](bool granted) {
            if (!self) {
                return;
            }
            if (granted) {
                self->m_parts.recorder.startRecording();
            } else {
                self->askForPermission();
            }
        });
        return;
    case PermissionStatus::Denied:
        askForPermission();
        return;
    case PermissionStatus::Authorized:
        recorder.startRecording();
        return;
    }
}

void VoiceInputViewModel::askForPermission()
{
    if (m_showPermissionAlert) {
        return;
    }
    startDetached(runPermissionAlert(), component, QStringLiteral("The microphone alert"));
}

QCoro::Task<> VoiceInputViewModel::runPermissionAlert()
{
    // Set before the modal runs, so askForPermission ignores further requests until the modal
    // closes.
    m_showPermissionAlert = true;
    Q_EMIT changed();
    const QPointer self(this);
    QCoro::Task<int> asking = m_parts.alerts.runModal(
        {permissionTitle, permissionMessage, {QStringLiteral("Open Settings"), QStringLiteral("Cancel")}});
    const int button = co_await std::move(asking);
    // The modal can outlive the model; then nothing more is touched.
    if (!self) {
        co_return;
    }
    m_showPermissionAlert = false;
    Q_EMIT changed();
    // Button 0 is "Open Settings"; when no settings program opens, the message tells the user
    // where to turn the microphone on.
    if (button == 0 && !m_parts.recorder.openMicrophoneSettings()) {
        setErrorMessage(noSoundSettingsMessage);
    }
}

QCoro::Task<> VoiceInputViewModel::transcribeRecording(QString filePath)
{
    setTranscribing(true);
    setErrorMessage({});
    const QPointer self(this);
    AudioRecordingManager &recorder = m_parts.recorder;
    // The recorder completes the file's index after the stop.
    QCoro::Task<> completing = recorder.fileCompleted(filePath);
    co_await std::move(completing);
    // Each await is followed by a self check, so a model destroyed meanwhile gets no text, error
    // or signal.
    if (self) {
        try {
            QCoro::Task<TranscriptionResponse> uploading = m_parts.prompts.transcribeAudio(filePath);
            const TranscriptionResponse response = co_await std::move(uploading);
            if (self) {
                setTranscribedText(response.text);
                Q_EMIT transcriptionCompleted(response.text);
                setTranscribing(false);
            }
        } catch (const std::exception &failure) {
            if (self) {
                const QString reason = describe(failure);
                Log::line(component, QStringLiteral("Transcription failed: ") + reason);
                setErrorMessage(reason);
                setTranscribing(false);
                // The failure also goes to the notifier, with the same reason that is shown beside
                // the button.
                m_parts.notifier.failed(QStringLiteral("Transcription"), reason);
            }
        }
    }
    // Reached on success, after a caught failure and after the model is gone; deleteRecording is
    // static and needs no live model.
    AudioRecordingManager::deleteRecording(filePath);
}

void VoiceInputViewModel::setTranscribing(bool transcribing)
{
    if (m_isTranscribing == transcribing) {
        return;
    }
    m_isTranscribing = transcribing;
    Q_EMIT changed();
}

void VoiceInputViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message) {
        return;
    }
    m_errorMessage = message;
    Q_EMIT changed();
}
