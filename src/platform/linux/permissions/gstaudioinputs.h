#pragma once

#include "platform/recordpermission.h"

#include <memory>

// The microphone permission on Linux: granted while an audio input exists, as GStreamer's device monitor lists
// them (PulseAudio's sources, not the monitors of its outputs). The monitor runs on a thread of its own, started
// on first use, because connecting to the sound server can take long or hang; isGranted() answers from the last
// count and asks for a fresh one.
class GstAudioInputs : public RecordPermission
{
public:
    // How long the very first question waits for the first count.
    static constexpr int firstAnswerWaitMs = 250;

    GstAudioInputs();
    ~GstAudioInputs() override;

    bool isGranted() override;

    struct Probe;

private:
    std::shared_ptr<Probe> m_probe;
};
