/*
 * Records the default audio input to an AAC-in-MP4 file through a GStreamer pipeline built from
 * whichever source and encoder elements are installed, and tracks the recording through the phases
 * Ready, Recording, Draining and Ended. The constructor builds the pipeline and hooks a
 * synchronous bus handler. record() starts the pipeline, and stop() sends end of stream and waits,
 * with a timeout, for it to come back. Level readings are stored from GStreamer's threads into an
 * atomic that updateMeters() copies for averagePower(). End of stream and errors are queued to the
 * recorder's thread, where they end the recording and tell the delegate.
 */
#include "platform/linux/audio/gstaudiorecorder.h"

#include "runtime/logger.h"

#include <QPointer>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <gst/gst.h>

namespace {

// The tag on every log line written here.
const QString component = QStringLiteral("AudioRecorder");

// Asks the registry for the element's factory and drops the returned reference at once, since only
// its presence matters.
bool elementExists(const char *name)
{
    GstElementFactory *factory = gst_element_factory_find(name);
    if (!factory) {
        return false;
    }
    gst_object_unref(factory);
    return true;
}

// The first installed element of `names`; null when none is.
const char *firstInstalled(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (elementExists(name)) {
            return name;
        }
    }
    return nullptr;
}

// Builds the gst_parse_launch text, throwing AudioRecorderError before anything is built when a
// source, an AAC encoder or any fixed element is missing. With pulsesrc the text starts "pulsesrc
// latency-time=50000 buffer-time=200000 ! audioconvert ...": meterIntervalNs of 50 000 000 ns
// divided by 1000 gives 50 000 µs, and the buffer holds four such chunks. The sink is named
// "file", the name the constructor looks up to set its location.
QString pipelineDescription()
{
    // PulseAudio's source also records on PipeWire desktops (through its PulseAudio service); the others are the
    // fallbacks where it is missing.
    const char *source = firstInstalled({"pulsesrc", "pipewiresrc", "autoaudiosrc"});
    if (!source) {
        throw AudioRecorderError(QStringLiteral("no audio input element is installed (gstreamer1.0-pulseaudio)"));
    }
    const char *encoder = firstInstalled({"avenc_aac", "fdkaacenc", "voaacenc"});
    if (!encoder) {
        throw AudioRecorderError(QStringLiteral("no AAC encoder is installed (gstreamer1.0-libav)"));
    }
    // Checked by name in advance, so the thrown message names the element that is missing.
    for (const char *element : {"audioconvert", "audioresample", "level", "mp4mux", "filesink"}) {
        if (!elementExists(element)) {
            throw AudioRecorderError(
                QStringLiteral("the GStreamer element \"%1\" is not installed").arg(QString::fromUtf8(element)));
        }
    }
    // PulseAudio's source hands over one buffer per meter interval instead of its default of one per 10 ms: the
    // chain after it (conversion, metering, encoding, muxing) then wakes 20 times a second rather than 100.
    const QString sourceOptions = std::strcmp(source, "pulsesrc") == 0
                                      ? QStringLiteral(" latency-time=%1 buffer-time=%2")
                                            .arg(GstAudioRecorder::meterIntervalNs / 1000)
                                            .arg(4 * GstAudioRecorder::meterIntervalNs / 1000)
                                      : QString();
    return QStringLiteral("%1%2 ! audioconvert ! audioresample ! audio/x-raw,rate=44100,channels=1 ! "
                          "level name=meter post-messages=true interval=%3 ! audioconvert ! %4 ! mp4mux ! "
                          "filesink name=file")
        .arg(QString::fromUtf8(source), sourceOptions)
        .arg(GstAudioRecorder::meterIntervalNs)
        .arg(QString::fromUtf8(encoder));
}

// The average power of the first channel in a level message, in dB; none for other messages.
std::optional<double> levelPower(GstMessage *message)
{
    // Only element messages can be level reports, and the structure name "level" tells them apart
    // from other elements' messages.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT) {
        return std::nullopt;
    }
    const GstStructure *structure = gst_message_get_structure(message);
    if (!structure || !gst_structure_has_name(structure, "level")) {
        return std::nullopt;
    }
    const GValue *rms = gst_structure_get_value(structure, "rms");
    // The level element still reports its channels in a GValueArray, which GLib has deprecated.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (!rms || !G_VALUE_HOLDS(rms, g_value_array_get_type())) {
        return std::nullopt;
    }
    const auto *channels = static_cast<const GValueArray *>(g_value_get_boxed(rms));
    // An empty channel list, or a first entry that is not a double, yields no reading.
    if (!channels || channels->n_values == 0 || !G_VALUE_HOLDS_DOUBLE(&channels->values[0])) {
        return std::nullopt;
    }
    return g_value_get_double(&channels->values[0]);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// Parsing allocates both the GError and the debug string; only the error's message is kept, and
// both are freed before returning.
QString errorText(GstMessage *message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const QString text = QString::fromUtf8(error ? error->message : "unknown error");
    g_clear_error(&error);
    g_free(debug);
    return text;
}

} // namespace

// A failure of gst_init_check becomes an AudioRecorderError before any pipeline is described.
GstAudioRecorder::GstAudioRecorder(const QString &filePath, AudioRecorderDelegate &delegate)
    : m_delegate(delegate)
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        const QString reason = QString::fromUtf8(error ? error->message : "unknown error");
        g_clear_error(&error);
        throw AudioRecorderError(QStringLiteral("GStreamer could not start: ") + reason);
    }
    const QByteArray description = pipelineDescription().toUtf8();
    m_pipeline = gst_parse_launch(description.constData(), &error);
    // gst_parse_launch can return a pipeline and still set an error, and both cases count as
    // failure. A returned pipeline is unreferenced before the throw, so nothing is left behind.
    if (!m_pipeline || error) {
        const QString reason = QString::fromUtf8(error ? error->message : "the pipeline could not be built");
        g_clear_error(&error);
        if (m_pipeline) {
            gst_object_unref(m_pipeline);
        }
        throw AudioRecorderError(reason);
    }
    // Found by the name "file" from the description. The path is given as UTF-8, and the reference
    // taken by gst_bin_get_by_name is released right away.
    GstElement *file = gst_bin_get_by_name(GST_BIN(m_pipeline), "file");
    g_object_set(file, "location", filePath.toUtf8().constData(), nullptr);
    gst_object_unref(file);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    // The sync handler runs on whichever thread posts the message. Returning GST_BUS_DROP leaves
    // nothing queued on the bus, so no main loop has to poll it.
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer recorder) {
            static_cast<GstAudioRecorder *>(recorder)->takeBusMessage(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
}

// Stops the pipeline first, then detaches the sync handler so no message reaches a recorder being
// destroyed, and only then drops the pipeline.
GstAudioRecorder::~GstAudioRecorder()
{
    tearDown();
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
}

// Takes an extra reference so the message outlives the sync handler call; the deleter releases it
// when the last copy of the queued lambda is gone.
std::shared_ptr<GstMessage> GstAudioRecorder::keep(GstMessage *message)
{
    return {gst_message_ref(message), [](GstMessage *kept) { gst_message_unref(kept); }};
}

// Level readings are stored in place on the streaming thread. Only end of stream and errors are
// forwarded, and every other message is ignored.
void GstAudioRecorder::takeBusMessage(GstMessage *message)
{
    if (const std::optional<double> power = levelPower(message)) {
        // The last reading of a stream can be NaN: silence.
        m_latestPower = std::isfinite(*power) ? static_cast<float>(std::clamp(*power, -160.0, 0.0)) : -160.0F;
        return;
    }
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS && GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) {
        return;
    }
    // Queued to the main thread; dropped with the recorder if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, kept = keep(message)] { busMessageArrived(kept); }, Qt::QueuedConnection);
}

// Runs on the recorder's thread. An end of stream counts only while draining. An error while
// recording ends the recording through the encode-error callback without any finish, and during
// draining it reports an unsuccessful finish. In Ready or Ended an error is only logged.
void GstAudioRecorder::busMessageArrived(const std::shared_ptr<GstMessage> &message)
{
    if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS) {
        if (m_phase == Phase::Draining) {
            finish(true);
        }
        return;
    }
    const QString text = errorText(message.get());
    Log::line(component, QStringLiteral("The recording pipeline failed: ") + text);
    if (m_phase == Phase::Recording) {
        tearDown();
        m_phase = Phase::Ended;
        m_delegate.audioRecorderEncodeErrorDidOccur(*this, text);
    } else if (m_phase == Phase::Draining) {
        finish(false);
    }
}

// Only works from Ready, so a recorder records once. If the switch to PLAYING fails, the pipeline
// goes back to NULL and the phase becomes Ended, so later calls return false too.
bool GstAudioRecorder::record()
{
    if (m_phase != Phase::Ready) {
        return false;
    }
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        tearDown();
        m_phase = Phase::Ended;
        return false;
    }
    m_phase = Phase::Recording;
    return true;
}

// From Recording, this sends end of stream and arms a 5000 ms timer that finishes unsuccessfully
// if no end of stream has arrived by then. Otherwise, setting Draining first makes a repeated
// stop() do nothing while the queued finish is pending.
void GstAudioRecorder::stop()
{
    if (m_phase != Phase::Recording) {
        if (m_phase != Phase::Draining) {
            // Nothing to complete: the finish is reported all the same, on a later turn.
            m_phase = Phase::Draining;
            QMetaObject::invokeMethod(
                this, [this] { finish(false); }, Qt::QueuedConnection);
        }
        return;
    }
    m_phase = Phase::Draining;
    gst_element_send_event(m_pipeline, gst_event_new_eos());
    // With this as the timer's context, the timer goes away with the recorder. The phase check
    // skips it once end of stream or an error has already finished the recording.
    QTimer::singleShot(drainTimeoutMs, this, [this] {
        if (m_phase == Phase::Draining) {
            Log::line(component, QStringLiteral("The end of the recording did not reach its file in time"));
            finish(false);
        }
    });
}

// The pipeline is stopped and the phase set to Ended before the delegate is called, so a delegate
// that calls record() gets false.
void GstAudioRecorder::finish(bool successfully)
{
    tearDown();
    m_phase = Phase::Ended;
    m_delegate.audioRecorderDidFinishRecording(*this, successfully);
}

// Called from several paths (failed start, error, finish, destructor), sometimes more than once; a
// pipeline already in NULL stays there.
void GstAudioRecorder::tearDown()
{
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
}

// Copies the streaming thread's latest reading once per call, so averagePower gives a steady value
// between updates.
void GstAudioRecorder::updateMeters()
{
    m_meteredPower = m_latestPower;
}

// Only channel 0 has a reading, since the pipeline records mono; any other channel reads as -160
// dB.
float GstAudioRecorder::averagePower(int channel) const
{
    return channel == 0 ? m_meteredPower : -160.0F;
}
