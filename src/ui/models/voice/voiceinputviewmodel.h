#pragma once

#include "voice/audiorecordingmanager.h"

#include <QList>
#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

class Alerts;
class NotificationCenter;
class PromptService;
class UserNotifier;

// The voice control: a round microphone button that starts a recording (after the permission), stops it and has it
// transcribed into the text it is bound to; while recording a live waveform, the elapsed time and a cancel button.
// It also starts recording when the voice shortcut's notification arrives while it is on screen. Failures, of the
// recorder or of the transcription, are shown beside the button until the next attempt; a failed transcription is
// also a desktop notification when the popover is not on screen to show it (closed before the answer came).
class VoiceInputViewModel : public QObject
{
    Q_OBJECT
    // The text the control writes each transcript into, replacing what was there.
    Q_PROPERTY(QString transcribedText READ transcribedText WRITE setTranscribedText NOTIFY transcribedTextChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    // The recorder failed: the button is orange and the next click starts over.
    Q_PROPERTY(bool recorderFailed READ recorderFailed NOTIFY changed)
    Q_PROPERTY(bool isTranscribing READ isTranscribing NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY changed)
    Q_PROPERTY(QString buttonName READ buttonName NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedTextChanged)
    Q_PROPERTY(QList<qreal> waveformHeights READ waveformHeights NOTIFY waveformHeightsChanged)
    // Why the last attempt failed; empty when it did not.
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool showPermissionAlert READ showPermissionAlert NOTIFY changed)
    // Whether the control is on screen: only then does the shortcut's notification start a recording.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)

public:
    static constexpr int waveformBarCount = 5;
    static inline const QString startTooltip = QStringLiteral("Click to start voice recording");
    static inline const QString stopTooltip = QStringLiteral("Click to stop recording");
    static inline const QString permissionTitle = QStringLiteral("Microphone Access Required");
    static inline const QString permissionMessage =
        QStringLiteral("Please grant microphone access in System Settings to use voice input.");
    static inline const QString noSoundSettingsMessage =
        QStringLiteral("No sound settings were found on this desktop (GNOME Settings, KDE System Settings or "
                       "pavucontrol): connect or turn on a microphone in your sound settings.");

    struct Parts
    {
        AudioRecordingManager &recorder;
        PromptService &prompts;
        Alerts &alerts;
        NotificationCenter &notifications;
        UserNotifier &notifier;
    };

    explicit VoiceInputViewModel(Parts parts, QObject *parent = nullptr);
    ~VoiceInputViewModel() override;

    // "%d:%02d" of the whole seconds: 75.3 gives "1:15".
    static QString formatElapsed(double seconds);
    // The bars of the waveform at `level` (0 to 1): 3 points tall at silence, at most 16 at full level.
    static QList<qreal> barHeights(double level, int barCount);

    QString transcribedText() const { return m_transcribedText; }
    void setTranscribedText(const QString &text);
    bool isRecording() const { return m_parts.recorder.state() == AudioRecordingManager::State::Recording; }
    bool recorderFailed() const { return m_parts.recorder.state() == AudioRecordingManager::State::Error; }
    bool isTranscribing() const { return m_isTranscribing; }
    bool buttonEnabled() const { return !m_isTranscribing; }
    QString buttonTooltip() const;
    // What a screen reader says the button does.
    QString buttonName() const;
    QString elapsedText() const { return formatElapsed(m_parts.recorder.recordingDuration()); }
    QList<qreal> waveformHeights() const { return barHeights(m_parts.recorder.audioLevel(), waveformBarCount); }
    QString failureMessage() const;
    bool showPermissionAlert() const { return m_showPermissionAlert; }
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);

    // The microphone button.
    Q_INVOKABLE void toggleRecording();
    // The cancel button shown while recording: the recording is discarded.
    Q_INVOKABLE void cancelRecording();

Q_SIGNALS:
    void transcribedTextChanged();
    void changed();
    void elapsedTextChanged();
    void waveformHeightsChanged();
    void onScreenChanged();
    // A transcription succeeded with `text`.
    void transcriptionCompleted(const QString &text);

private:
    void beginRecording();
    void startFromShortcut();
    void askForPermission();
    QCoro::Task<> runPermissionAlert();
    QCoro::Task<> transcribeRecording(QString filePath);
    void setTranscribing(bool transcribing);
    void setErrorMessage(const QString &message);

    Parts m_parts;
    QString m_transcribedText;
    bool m_isTranscribing = false;
    QString m_errorMessage;
    bool m_showPermissionAlert = false;
    bool m_onScreen = false;
    quint64 m_observer = 0;
};
