/*
 * Fakes audio recorders that add themselves to their factory's alive list while they exist, so a
 * test reaches the newest one through latest(). The factory's fields script failures.
 */
#include "fakes/fakeaudiorecorder.h"

#include <QFile>

FakeAudioRecorder::FakeAudioRecorder(FakeAudioRecorders &owner, QString path, AudioRecorderDelegate &delegate)
    : filePath(std::move(path))
    , m_owner(owner)
    , m_delegate(delegate)
{
    m_owner.alive.append(this);
}

FakeAudioRecorder::~FakeAudioRecorder()
{
    m_owner.alive.removeOne(this);
}

bool FakeAudioRecorder::record()
{
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("fake audio");
    }
    // The file is written even when input refuses, so a refusing recorder still leaves a file
    // behind.
    return !m_owner.inputRefuses;
}

void FakeAudioRecorder::stop()
{
    ++stopCount;
}

std::unique_ptr<AudioRecorder> FakeAudioRecorders::create(const QString &filePath, AudioRecorderDelegate &delegate)
{
    if (creationFailure) {
        throw AudioRecorderError(*creationFailure);
    }
    ++created;
    return std::make_unique<FakeAudioRecorder>(*this, filePath, delegate);
}
