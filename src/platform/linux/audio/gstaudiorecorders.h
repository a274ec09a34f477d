#pragma once

#include "platform/audiorecorder.h"

// Makes GStreamer recorders (see GstAudioRecorder).
class GstAudioRecorders : public AudioRecorders
{
public:
    std::unique_ptr<AudioRecorder> create(const QString &filePath, AudioRecorderDelegate &delegate) override;
};
