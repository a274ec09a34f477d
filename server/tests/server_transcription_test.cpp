// Transcription of uploaded recordings: speech synthesised with espeak-ng and encoded to AAC/M4A at test time
// through the GStreamer library, decoded by the server, recognised offline or by a forwarded service, and charged
// per started minute.
#include "support/testserver.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

std::string readFile(const std::filesystem::path &path)
{
    // Binary mode keeps the audio bytes unchanged by newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void run(const std::string &command)
{
    // A non-zero exit status from the shell command fails with the command in the message; the
    // fatal assertion returns only from run, not from its caller.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs a GStreamer pipeline description to its end; the reason when it fails.
std::string runPipeline(const std::string &description)
{
    static std::once_flag initialised;
    // call_once runs gst_init a single time however many pipelines the suite builds.
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    // A null pipeline and a reported parse error both count as failure; the GError text becomes
    // the returned reason.
    if (!pipeline || error) {
        const std::string reason = error ? error->message : "cannot build pipeline";
        g_clear_error(&error);
        return reason;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Waits up to 60 seconds for end-of-stream or an error; a null message means neither arrived,
    // which is reported as a timeout.
    GstMessage *message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    std::string reason = message ? "" : "timed out";
    // An empty reason means the pipeline reached end-of-stream; callers assert on an empty string.
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *failure = nullptr;
        gst_message_parse_error(message, &failure, nullptr);
        reason = failure ? failure->message : "pipeline error";
        g_clear_error(&failure);
    }
    if (message) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    // The pipeline goes to the NULL state before its last reference is dropped, so its elements
    // stop and release their resources.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return reason;
}

// Seconds of audio in a PCM WAV file, from its fmt and data chunks.
double wavSeconds(const std::string &wav)
{
    std::uint32_t byteRate = 0;
    std::uint32_t dataSize = 0;
    // Scanning starts at byte 12, after the RIFF header ("RIFF", size, "WAVE"); each chunk is a
    // 4-byte id and a 4-byte little-endian size, padded to an even length.
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::string id = wav.substr(at, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + at + 4, 4);
        if (id == "fmt ") {
            // The byte rate sits 8 bytes into the fmt payload, hence at + 16 from the chunk start.
            std::memcpy(&byteRate, wav.data() + at + 16, 4);
        } else if (id == "data") {
            // The data size is capped at the bytes actually present after the chunk header, so a
            // declared size larger than the file cannot inflate the length.
            dataSize = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(wav.size() - at - 8));
        }
        at += 8 + size + (size & 1);
    }
    // For the one-second silence WAV below, 32000 data bytes over a byte rate of 32000 give 1.0
    // seconds; a file without a fmt chunk yields 0.
    return byteRate ? static_cast<double>(dataSize) / byteRate : 0;
}

// Audio is synthesised and encoded once for the whole suite, while each test gets its own server
// and a freshly signed-up account.
class ServerTranscription : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id in the directory name keeps runs that happen at the same time apart.
        directory = std::filesystem::temp_directory_path() / ("wordloom-stt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        const auto wav = directory / "speech.wav";
        run("espeak-ng -w " + wav.string() + " 'hello world this is a test of the recording'");
        // Encoded the way the program records: AAC in an MP4 container.
        ASSERT_EQ(
            runPipeline("filesrc location=\"" + wav.string() +
                        "\" ! wavparse ! audioconvert ! audioresample ! avenc_aac ! mp4mux ! filesink location=\"" +
                        (directory / "speech.m4a").string() + "\""),
            "");
        // A little over a minute of quiet tone: long enough to cost two credits.
        ASSERT_EQ(runPipeline("audiotestsrc wave=sine volume=0.01 samplesperbuffer=4410 num-buffers=650 ! "
                              "audio/x-raw,rate=44100,channels=1 ! audioconvert ! avenc_aac ! mp4mux ! filesink "
                              "location=\"" +
                              (directory / "long.m4a").string() + "\""),
                  "");
        // The duration is measured on the source WAV, and the server's duration for the encoded
        // M4A must be within 0.35 seconds of it.
        speechSeconds = wavSeconds(readFile(wav));
        speech = readFile(directory / "speech.m4a");
        longRecording = readFile(directory / "long.m4a");
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(directory); }

    void SetUp() override
    {
        // Stops each test early if suite setup failed to produce speech or its encoded form.
        ASSERT_GT(speechSeconds, 1.0);
        ASSERT_FALSE(speech.empty());
        account = server.signUp("ann@example.com");
    }

    // Every upload is sent with an .m4a name and audio/m4a type whatever its bytes are, so the
    // WAV, AU and garbage uploads below show the server judges the content, not the label.
    HttpResult upload(const std::string &bytes, const std::string &field = "file")
    {
        return server.upload("/api/v1/audio/transcribe",
                             {{field, bytes, "voice_recording_6F1C2E2A-0C2B-4E53-9C8F-1B2A3C4D5E6F.m4a", "audio/m4a"}},
                             account.bearer());
    }
    std::int64_t remaining() { return server.get("/api/v1/usage/credits", account.bearer()).body["remaining_credits"]; }

    static inline std::filesystem::path directory;
    static inline double speechSeconds = 0;
    static inline std::string speech;
    static inline std::string longRecording;

    TestServer server;
    Account account;
};

} // namespace

TEST_F(ServerTranscription, TranscribesSynthesisedSpeech)
{
    const auto result = upload(speech);
    ASSERT_EQ(result.status, 200) << result.raw;
    EXPECT_NEAR(result.body["duration_seconds"].get<double>(), speechSeconds, 0.35);
    EXPECT_EQ(result.body["language"], "en");
    // A new account starts with 100 credits, as the no-charge test below confirms; a few seconds
    // of speech is one started minute, leaving 99.
    EXPECT_EQ(result.body["credits_remaining"], 99);
    EXPECT_EQ(remaining(), 99);
    // The general model's words for synthetic speech vary; what must hold is an English-alphabet transcript.
    const std::string transcript = result.body["text"];
    EXPECT_FALSE(transcript.empty());
    // Only lowercase letters, spaces and apostrophes may appear, so no capitals, digits or
    // punctuation.
    for (const char c : transcript) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || c == ' ' || c == '\'') << "unexpected character in: " << transcript;
    }
}

TEST_F(ServerTranscription, ChargesOneCreditPerStartedMinute)
{
    // The tone is 650 buffers of 4410 samples at 44100 Hz, which is 65 seconds: two started
    // minutes, so 100 credits drop to 98.
    const auto result = upload(longRecording);
    ASSERT_EQ(result.status, 200) << result.raw;
    EXPECT_GT(result.body["duration_seconds"].get<double>(), 60.0);
    EXPECT_EQ(result.body["credits_remaining"], 98);
}

namespace {

void appendBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

void appendLittleEndian(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// One second of 16 kHz mono 16-bit silence, as a Sun AU file and as a WAV file.
std::string silenceAsAu()
{
    // The five big-endian header fields are data offset 24 (4 magic bytes plus five 4-byte
    // fields), data size 32000, encoding 3 (16-bit linear PCM), 16000 Hz and one channel; 16000
    // samples of 2 bytes make one second.
    std::string au = ".snd";
    for (const std::uint32_t field : {24u, 32000u, 3u, 16000u, 1u}) {
        appendBigEndian(au, field);
    }
    return au + std::string(32000, '\0');
}

std::string silenceAsWav()
{
    std::string wav = "RIFF";
    // The RIFF size counts everything after itself: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data header (8) make 36, plus 32000 data bytes.
    appendLittleEndian(wav, 36 + 32000, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);
    // PCM format 1 and one channel, then byte rate 16000 × 2 = 32000, block align 2 and 16 bits
    // per sample.
    appendLittleEndian(wav, 1, 2);
    appendLittleEndian(wav, 1, 2);
    appendLittleEndian(wav, 16000, 4);
    appendLittleEndian(wav, 32000, 4);
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav += "data";
    appendLittleEndian(wav, 32000, 4);
    return wav + std::string(32000, '\0');
}

} // namespace

TEST_F(ServerTranscription, OnlyTheUsualFormatsAreDecoded)
{
    // GStreamer could play an AU file, but it is not a format the program sends: it is not decoded at all.
    const auto au = upload(silenceAsAu());
    // An AU file is refused as an unsupported format, while the same silence as WAV decodes to
    // exactly one second.
    EXPECT_EQ(au.status, 400) << au.raw;
    EXPECT_NE(au.detail().find("unsupported format"), std::string::npos) << au.raw;
    const auto wav = upload(silenceAsWav());
    EXPECT_EQ(wav.status, 200) << wav.raw;
    // 32000 bytes at 32000 bytes per second give exactly 1.0, so an exact double comparison holds.
    EXPECT_DOUBLE_EQ(wav.body["duration_seconds"].get<double>(), 1.0);
}

TEST_F(ServerTranscription, UndecodableUploadsAreRejectedWithoutCharge)
{
    // The first third of the M4A ends mid-file, so its container cannot be read to the end.
    const std::string truncated = speech.substr(0, speech.size() / 3);
    for (const std::string &bytes :
         {std::string("this is not audio at all, just text"), std::string(4096, '\x7f'), truncated}) {
        const auto result = upload(bytes);
        EXPECT_EQ(result.status, 400) << result.raw;
        EXPECT_NE(result.detail().find("Invalid audio file"), std::string::npos) << result.raw;
    }
    // An empty file, a file under a field other than "file", and a plain JSON body without a
    // multipart upload are each refused with 400.
    EXPECT_EQ(upload("").status, 400);
    EXPECT_EQ(upload(speech, "audio").status, 400);
    EXPECT_EQ(server.post("/api/v1/audio/transcribe", {{"file", "abc"}}, account.bearer()).status, 400);
    // None of the rejected uploads cost anything: the balance is still the starting 100.
    EXPECT_EQ(remaining(), 100);
}

TEST(ServerTranscriptionCredits, EmptyBalanceGetsPaymentRequired)
{
    ServerConfig config = testConfig();
    config.initialCredits = 0;
    TestServer server(config);
    const Account account = server.signUp("ann@example.com");
    const auto result =
        server.upload("/api/v1/audio/transcribe", {{"file", "irrelevant", "a.m4a", "audio/m4a"}}, account.bearer());
    // The bytes are not audio, yet the answer is 402 rather than 400, so an empty balance is
    // refused before the upload is decoded.
    EXPECT_EQ(result.status, 402);
}

TEST(ServerTranscriptionForwarding, UsesTheConfiguredServiceAndMapsItsFailures)
{
    httplib::Server upstream;
    // The upstream handler runs on the server thread while the test changes the status between
    // requests, hence the atomic.
    std::atomic<int> status = 200;
    std::string receivedModel;
    std::size_t receivedBytes = 0;
    upstream.Post("/v1/audio/transcriptions", [&](const httplib::Request &request, httplib::Response &response) {
        receivedModel = request.get_file_value("model").content;
        receivedBytes = request.get_file_value("file").content.size();
        response.status = status;
        response.set_content(R"({"text":"forwarded transcript"})", "application/json");
    });
    // Binding to any port picks a free one; the loop waits until the listener thread is actually
    // serving before any request goes out.
    const int port = upstream.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { upstream.listen_after_bind(); });
    while (!upstream.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const auto wav = std::filesystem::temp_directory_path() / ("wordloom-fwd-" + std::to_string(::getpid()) + ".wav");
    ASSERT_EQ(std::system(("espeak-ng -w " + wav.string() + " 'forwarded'").c_str()), 0);
    const std::string audio = readFile(wav);
    std::filesystem::remove(wav);

    {
        // The inner scope destroys the test server before the upstream is stopped and its thread
        // joined.
        ServerConfig config = testConfig();
        config.sttUrl = "http://127.0.0.1:" + std::to_string(port);
        config.sttModel = "whisper-test";
        TestServer server(config);
        const Account account = server.signUp("ann@example.com");
        const auto ok =
            server.upload("/api/v1/audio/transcribe", {{"file", audio, "a.wav", "audio/wav"}}, account.bearer());
        ASSERT_EQ(ok.status, 200) << ok.raw;
        EXPECT_EQ(ok.body["text"], "forwarded transcript");
        // The configured model name and the full audio bytes reach the upstream as multipart
        // fields.
        EXPECT_EQ(receivedModel, "whisper-test");
        EXPECT_EQ(receivedBytes, audio.size());

        status = 503;
        const auto failed =
            server.upload("/api/v1/audio/transcribe", {{"file", audio, "a.wav", "audio/wav"}}, account.bearer());
        // An upstream 503 comes back to the client as 502, and the balance stays at 99: only the
        // successful first request was charged.
        EXPECT_EQ(failed.status, 502);
        EXPECT_EQ(server.get("/api/v1/usage/credits", account.bearer()).body["remaining_credits"], 99);
    }
    upstream.stop();
    thread.join();
}
