#pragma once

#include "platform/audiorecorder.h"
#include "runtime/scheduler.h"

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RecordPermission;
class Workspace;

// Records the microphone into a compressed file for transcription, one recording at a time: tracks the
// permission, meters the input twenty times a second for a live waveform, counts the time in tenths of a second,
// stops by itself after five minutes and reports failures as a state with a message. Main thread only.
class AudioRecordingManager : public QObject, private AudioRecorderDelegate
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // The message of the error state; empty in every other state.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(double recordingDuration READ recordingDuration NOTIFY recordingDurationChanged)
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)
    Q_PROPERTY(PermissionStatus permissionStatus READ permissionStatus NOTIFY permissionStatusChanged)

public:
    // Processing is never entered here: the voice control keeps its own transcribing flag.
    enum class State
    {
        Idle,
        Recording,
        Processing,
        Error,
    };
    Q_ENUM(State)

    enum class PermissionStatus
    {
        Authorized,
        Denied,
        NotDetermined,
        Unknown,
    };
    Q_ENUM(PermissionStatus)

    static constexpr double maxDuration = 300;
    static constexpr double durationStep = 0.1;
    static constexpr double levelInterval = 0.05;

    static inline const QString permissionRequiredMessage = QStringLiteral("Microphone permission required");
    static inline const QString startFailedPrefix = QStringLiteral("Failed to start recording: ");
    static inline const QString recordRefusedMessage =
        QStringLiteral("Could not start recording. Please check microphone permissions.");
    static inline const QString recordingFailedMessage = QStringLiteral("Recording failed");
    static inline const QString recordingErrorMessage = QStringLiteral("Recording error");

    struct Parts
    {
        AudioRecorders &recorders;
        RecordPermission &permission;
        Workspace &workspace;
        Scheduler &scheduler;
        // Where recordings are written.
        QString temporaryDirectory;
    };

    // Checks the permission once, on a later turn of the main loop.
    explicit AudioRecordingManager(Parts parts, QObject *parent = nullptr);
    ~AudioRecordingManager() override;

    State state() const { return m_state; }
    QString errorMessage() const { return m_errorMessage; }
    double recordingDuration() const { return m_recordingDuration; }
    float audioLevel() const { return m_audioLevel; }
    PermissionStatus permissionStatus() const { return m_permissionStatus; }
    // The file of the current or last recording.
    std::optional<QString> recordingUrl() const { return m_recordingUrl; }
    bool isMetering() const { return m_levelTimer != nullptr; }

    // The level shown for an average power of `decibels`: -50 dB and below give 0, 0 dB and above give 1.
    static float levelForPower(float decibels);

    // Authorized when an audio input exists, denied when none does.
    void checkPermission();
    // Checks the permission and hands the answer to `completion` on a later turn of the main loop.
    void requestPermission(std::function<void(bool granted)> completion);
    // Afterwards the state is recording or error.
    void startRecording();
    // Ends the recording and hands over its file, which is complete once recordingFinished() names it.
    std::optional<QString> stopRecording();
    // Ends the recording and deletes its file.
    void cancelRecording();
    // Opens the desktop's sound settings, where the microphone is chosen; false when none is known.
    bool openMicrophoneSettings();
    // Deletes a recording's file, ignoring any failure.
    static void deleteRecording(const QString &filePath);

    // Whether the recorder of `filePath` is still completing it.
    bool isFinishing(const QString &filePath) const;
    // Completes once nobody is completing `filePath` any more: at once when nobody is, else on a turn of the main
    // loop after the recorder has finished it.
    QCoro::Task<> fileCompleted(QString filePath);

Q_SIGNALS:
    void stateChanged();
    void recordingDurationChanged();
    void audioLevelChanged();
    void permissionStatusChanged();
    // A stopped recording's file is complete (or, when not `successfully`, as complete as it will get).
    void recordingFinished(const QString &filePath, bool successfully);
    // The recording stopped by itself at the time limit; its file is `filePath`.
    void limitReached(const QString &filePath);

private:
    struct CompletionAwaiter;
    struct CompletionWaiter
    {
        QString filePath;
        std::coroutine_handle<> waiting;
    };

    struct Finishing
    {
        std::shared_ptr<AudioRecorder> recorder;
        QString filePath;
        // Cancelled: its file is deleted and nobody waits for it.
        bool discarded = false;
    };

    void audioRecorderDidFinishRecording(AudioRecorder &recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur(AudioRecorder &recorder, const std::optional<QString> &error) override;

    void tick();
    void refreshLevel();
    // Stops the timers and the current recorder, which goes on completing its file.
    void endCurrentRecording(bool discarded);
    void setState(State state, const QString &message = {});
    void setDuration(double seconds);
    void setLevel(float level);
    void setPermissionStatus(PermissionStatus status);

    Parts m_parts;
    State m_state = State::Idle;
    QString m_errorMessage;
    double m_recordingDuration = 0;
    float m_audioLevel = 0;
    PermissionStatus m_permissionStatus = PermissionStatus::Unknown;
    std::shared_ptr<AudioRecorder> m_recorder;
    std::optional<QString> m_recordingUrl;
    std::unique_ptr<RepeatingTimer> m_timer;
    std::unique_ptr<RepeatingTimer> m_levelTimer;
    std::vector<Finishing> m_finishing;
    std::vector<CompletionWaiter> m_completionWaiters;
};
