/*
 * Turns an uploaded recording into 16 kHz mono signed 16-bit samples with a GStreamer pipeline.
 * decodeAudio checks the leading bytes against a few container signatures, writes the bytes to a
 * TemporaryFile for filesrc, builds a filesrc, decodebin, audioconvert, audioresample, appsink
 * chain and limits decodebin's autoplugging through onlyKnownElements. It then polls appsink every
 * 20 ms and stops at end of stream, a bus error, the length limit, a stall or the overall
 * deadline; any failure leaves as AudioDecodeError. PipelineDeleter and TemporaryFile release the
 * pipeline and the file on every exit, exceptions included.
 */
#include "stt/audiodecoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace wordloom {

namespace {

// Must match rate=16000 in the caps string; with one channel each int16 is one sample, so 160000
// samples are 10 seconds.
constexpr int kSampleRate = 16000;
// Each pull waits at most this long, so the loop gets to check end of stream, the bus, the stall
// timer and the deadline between waits.
constexpr auto kPullInterval = 20 * GST_MSECOND;
// Measured from the switch to PLAYING and checked only after a poll that brought no sample; while
// samples keep arriving, the length limit ends the run instead.
constexpr auto kDecodeDeadline = std::chrono::seconds(60);
// Decoding a file never waits for input, so a long pause without a single buffer means the pipeline is stuck. This
// happens with some broken files, where decodebin drops the demuxer's error while giving up on autoplugging.
constexpr auto kStallTimeout = std::chrono::seconds(5);

// The upload written to a private temporary file for filesrc, removed again on every path.
class TemporaryFile
{
public:
    // mkstemp replaces the XXXXXX in place, which is why pattern is a writable std::string; TMPDIR
    // is used only when set and non-empty.
    explicit TemporaryFile(const std::string &bytes)
    {
        const char *dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/wordloom-upload-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("cannot create a temporary file for the upload");
        }
        m_path = pattern;
        std::size_t written = 0;
        while (written < bytes.size()) {
            // write may take fewer bytes than asked, so the loop resumes from the offset already
            // written until every byte is on disk.
            const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                ::close(fd);
                // A constructor that throws gets no destructor call, so the file is removed here
                // by hand.
                std::remove(m_path.c_str());
                throw std::runtime_error("cannot write the upload to a temporary file");
            }
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    // Declared before the pipeline in decodeAudio, so this runs after the pipeline has stopped
    // reading the file.
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    // Not copyable, so exactly one object removes the path.
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

struct PipelineDeleter
{
    // Going to NULL first stops the streaming threads before the last reference is dropped.
    void operator()(GstElement *pipeline) const
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

// The containers the client sends and a few common ones: MP4/M4A, WAV, Ogg and WebM (Matroska), told apart by
// their first bytes before any GStreamer element sees the file.
bool isAcceptedContainer(const std::string &bytes)
{
    // At most 12 bytes are looked at; shorter input can still pass the 4-byte signatures, but the
    // ftyp and RIFF/WAVE checks need all 12, so an 8-byte upload starting with RIFF is refused.
    const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 12));
    return (head.size() >= 12 && head.substr(4, 4) == "ftyp") ||
           (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE") ||
           head.starts_with("OggS") || head.starts_with("\x1A\x45\xDF\xA3");
}

// decodebin would pick from every installed demuxer and decoder, some of them rarely exercised on hostile input;
// only the elements these containers and their usual codecs (AAC, PCM, Opus, Vorbis) need are allowed.
int onlyKnownElements(GstElement *, GstPad *, GstCaps *, GstElementFactory *factory, gpointer)
{
    static constexpr std::string_view kAllowed[] = {"qtdemux",  "wavparse",  "oggdemux",    "matroskademux",
                                                    "aacparse", "opusparse", "vorbisparse", "avdec_aac",
                                                    "faad",     "fdkaacdec", "opusdec",     "vorbisdec"};
    // An exact name match is required; a stream that needs any factory outside the list gets no
    // element, so it cannot be decoded.
    const std::string_view name = GST_OBJECT_NAME(factory);
    // decodebin's GstAutoplugSelectResult: 0 tries the factory, 2 skips it.
    constexpr int kTry = 0;
    constexpr int kSkip = 2;
    return std::find(std::begin(kAllowed), std::end(kAllowed), name) != std::end(kAllowed) ? kTry : kSkip;
}

// Non-blocking: takes only the first queued error message and returns an empty string when there
// is none, which callers read as no failure.
std::string busError(GstBus *bus)
{
    GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (!message) {
        return {};
    }
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    // Falls back to a fixed text when the message carries no GError text, so a failure is never
    // reported as empty.
    std::string text = error && error->message ? error->message : "unknown decoding error";
    g_clear_error(&error);
    g_free(debug);
    gst_message_unref(message);
    return text;
}

} // namespace

DecodedAudio decodeAudio(const std::string &bytes, double maxSeconds)
{
    // Initialises GStreamer exactly once per process, even when several requests decode at the
    // same time.
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });

    // Checked before anything is written to disk, so unsupported uploads never reach the temporary
    // file or GStreamer.
    if (!isAcceptedContainer(bytes)) {
        throw AudioDecodeError("unsupported format; send MP4/M4A (AAC), WAV, Ogg (Opus) or WebM");
    }
    TemporaryFile file(bytes);
    GError *parseError = nullptr;
    std::unique_ptr<GstElement, PipelineDeleter> pipeline(gst_parse_launch(
        "filesrc name=source ! decodebin name=decoder ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,rate=16000,channels=1,layout=interleaved ! appsink name=sink sync=false",
        &parseError));
    // A pipeline can come back together with a recoverable error; both cases count as failure,
    // reported as runtime_error because the fault lies with the installed elements rather than the
    // upload.
    if (!pipeline || parseError) {
        const std::string reason = parseError ? parseError->message : "pipeline could not be built";
        g_clear_error(&parseError);
        throw std::runtime_error("audio decoder unavailable: " + reason);
    }
    // gst_bin_get_by_name hands out a new reference, so each element is unreferenced once
    // configured; the pipeline keeps its own.
    GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline.get()), "source");
    g_object_set(source, "location", file.path().c_str(), nullptr);
    gst_object_unref(source);
    GstElement *decoder = gst_bin_get_by_name(GST_BIN(pipeline.get()), "decoder");
    // Connected before PLAYING so that every autoplugging choice passes through the filter.
    g_signal_connect(decoder, "autoplug-select", G_CALLBACK(onlyKnownElements), nullptr);
    gst_object_unref(decoder);
    GstElement *sinkElement = gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink");
    auto *sink = GST_APP_SINK(sinkElement);
    GstBus *bus = gst_element_get_bus(pipeline.get());

    DecodedAudio audio;
    std::string failure;
    const auto started = std::chrono::steady_clock::now();
    auto lastProgress = started;
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    while (true) {
        if (GstSample *sample = gst_app_sink_try_pull_sample(sink, kPullInterval)) {
            GstBuffer *buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const auto *data = reinterpret_cast<const std::int16_t *>(map.data);
                // The caps force S16LE, mono and interleaved, so the mapped bytes are samples as
                // they are; a trailing odd byte is dropped by the division.
                audio.samples.insert(audio.samples.end(), data, data + map.size / sizeof(std::int16_t));
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            // Any sample, even one that maps to nothing, restarts the stall timer.
            lastProgress = std::chrono::steady_clock::now();
            // Checked after appending: with maxSeconds 60, 960000 samples give exactly 60.0 and
            // pass, 960001 fail.
            if (static_cast<double>(audio.samples.size()) / kSampleRate > maxSeconds) {
                // The cast truncates, so a limit of 90.5 is reported as 90 seconds.
                failure = "the recording is longer than " + std::to_string(static_cast<int>(maxSeconds)) + " seconds";
                break;
            }
            continue;
        }
        // Reached only after a poll without a sample, so end of stream is seen once appsink is
        // drained.
        if (gst_app_sink_is_eos(sink)) {
            break;
        }
        if (failure = busError(bus); !failure.empty()) {
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        // Five seconds without any sample ends the decode even if the pipeline has posted no
        // error.
        if (now - lastProgress > kStallTimeout) {
            failure = "no audio could be decoded from the file";
            break;
        }
        if (now - started > kDecodeDeadline) {
            failure = "decoding took too long";
            break;
        }
    }
    // Only a normal end of stream gets here with no failure; an error posted along with it still
    // turns the result into a failure.
    if (failure.empty()) {
        failure = busError(bus);
    }
    gst_object_unref(bus);
    gst_object_unref(sinkElement);
    if (!failure.empty()) {
        throw AudioDecodeError(failure);
    }
    // A clean end of stream with zero samples is a failure of its own, checked after the bus so a
    // specific reason wins.
    if (audio.samples.empty()) {
        throw AudioDecodeError("the file contains no audio");
    }
    // For example 24000 samples give 1.5 seconds.
    audio.durationSeconds = static_cast<double>(audio.samples.size()) / kSampleRate;
    return audio;
}

} // namespace wordloom
