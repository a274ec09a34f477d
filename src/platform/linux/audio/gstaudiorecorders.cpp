/*
 * Creates a new GstAudioRecorder on each call; any AudioRecorderError from its constructor passes
 * through to the caller.
 */
#include "platform/linux/audio/gstaudiorecorders.h"

#include "platform/linux/audio/gstaudiorecorder.h"

std::unique_ptr<AudioRecorder> GstAudioRecorders::create(const QString &filePath, AudioRecorderDelegate &delegate)
{
    return std::make_unique<GstAudioRecorder>(filePath, delegate);
}
