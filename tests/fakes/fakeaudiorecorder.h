#pragma once

#include "platform/audiorecorder.h"

#include <QList>

#include <optional>

class FakeAudioRecorders;

// A recorder that writes a small file on record() and reports what the test tells it to.
class FakeAudioRecorder : public AudioRecorder
{
public:
    FakeAudioRecorder(FakeAudioRecorders &owner, QString filePath, AudioRecorderDelegate &delegate);
    ~FakeAudioRecorder() override;

    bool record() override;
    void stop() override;
    void updateMeters() override { ++meterUpdates; }
    float averagePower(int channel) const override { return channel == 0 ? power : -160.0F; }

    // The platform completes the file, or fails to.
    void finish(bool successfully) { m_delegate.audioRecorderDidFinishRecording(*this, successfully); }
    void failEncoding(std::optional<QString> error) { m_delegate.audioRecorderEncodeErrorDidOccur(*this, error); }

    const QString filePath;
    float power = -160.0F;
    int meterUpdates = 0;
    int stopCount = 0;

private:
    FakeAudioRecorders &m_owner;
    AudioRecorderDelegate &m_delegate;
};

class FakeAudioRecorders : public AudioRecorders
{
public:
    std::unique_ptr<AudioRecorder> create(const QString &filePath, AudioRecorderDelegate &delegate) override;

    // The next create() throws an error with this description.
    std::optional<QString> creationFailure;
    // The next record() answers false after creating the file.
    bool inputRefuses = false;
    // Recorders that still exist, newest last.
    QList<FakeAudioRecorder *> alive;
    int created = 0;

    FakeAudioRecorder &latest() const { return *alive.last(); }
};
