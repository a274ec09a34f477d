#pragma once

#include "platform/audiorecorder.h"

#include <QObject>

#include <atomic>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

// One recording through a GStreamer pipeline: the default input (PulseAudio, which PipeWire also serves) ! level
// meter ! AAC encoder ! MP4 muxer ! file, 44.1 kHz mono. The pipeline runs on GStreamer's threads; its level
// readings are kept in an atomic for the meter, and its end of stream and errors come to the main thread as queued
// calls, so nothing on the main thread waits for the pipeline. stop() sends end of stream, which makes the muxer
// write the file's index: the file is playable only after that, when the delegate hears the finish.
class GstAudioRecorder : public QObject, public AudioRecorder
{
    Q_OBJECT

public:
    // How often the level element measures, in nanoseconds (twenty times a second, as the meter is read).
    static constexpr quint64 meterIntervalNs = 50'000'000;
    // How long stop() waits for the end of stream to pass through before giving the file up as incomplete.
    static constexpr int drainTimeoutMs = 5000;

    // Throws an AudioRecorderError when the pipeline cannot be built (no AAC encoder or no audio source element
    // installed).
    GstAudioRecorder(const QString &filePath, AudioRecorderDelegate &delegate);
    ~GstAudioRecorder() override;

    bool record() override;
    void stop() override;
    void updateMeters() override;
    float averagePower(int channel) const override;

private:
    enum class Phase
    {
        Ready,
        Recording,
        Draining,
        Ended,
    };

    static std::shared_ptr<GstMessage> keep(GstMessage *message);
    void busMessageArrived(const std::shared_ptr<GstMessage> &message);
    // Called on a streaming thread for every message of the pipeline.
    void takeBusMessage(GstMessage *message);
    void finish(bool successfully);
    void tearDown();

    AudioRecorderDelegate &m_delegate;
    GstElement *m_pipeline = nullptr;
    Phase m_phase = Phase::Ready;
    std::atomic<float> m_latestPower{-160.0F};
    float m_meteredPower = -160.0F;
};
