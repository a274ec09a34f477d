#pragma once

#include "runtime/error.h"

#include <QString>

#include <memory>
#include <optional>

class AudioRecorder;

// Why no recorder could be made.
class AudioRecorderError : public Error
{
public:
    explicit AudioRecorderError(QString description);

    QString description() const override { return m_description; }

private:
    QString m_description;
};

// What a recorder reports once it has started; always called on the main thread, after the call that started or
// stopped it has returned.
class AudioRecorderDelegate
{
public:
    virtual ~AudioRecorderDelegate();

    // The recorder has ended and closed its file; `successfully` is false when the file may be incomplete.
    virtual void audioRecorderDidFinishRecording(AudioRecorder &recorder, bool successfully) = 0;
    // The input or the encoder failed while recording; the description is absent when the platform gave none.
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder &recorder, const std::optional<QString> &error) = 0;
};

// One recording from the default audio input into one compressed file (AAC in MP4, 44.1 kHz, mono), with a level
// meter.
class AudioRecorder
{
public:
    AudioRecorder() = default;
    virtual ~AudioRecorder();
    AudioRecorder(const AudioRecorder &) = delete;
    AudioRecorder &operator=(const AudioRecorder &) = delete;

    // Opens the input and starts writing the file; false when the input cannot be opened.
    virtual bool record() = 0;
    // Ends the recording. The file is complete once the delegate has heard of the finish, which comes later.
    virtual void stop() = 0;
    // Reads the level meter: afterwards averagePower() tells the level of the last moments.
    virtual void updateMeters() = 0;
    // Average power of `channel` in decibels, from -160 (silence) up to 0 (full scale).
    virtual float averagePower(int channel) const = 0;
};

// Makes recorders.
class AudioRecorders
{
public:
    AudioRecorders() = default;
    virtual ~AudioRecorders();
    AudioRecorders(const AudioRecorders &) = delete;
    AudioRecorders &operator=(const AudioRecorders &) = delete;

    // A recorder that will write `filePath` and report to `delegate`, which outlives it. Throws an
    // AudioRecorderError when no recorder can be made (a missing encoder, say).
    virtual std::unique_ptr<AudioRecorder> create(const QString &filePath, AudioRecorderDelegate &delegate) = 0;
};
