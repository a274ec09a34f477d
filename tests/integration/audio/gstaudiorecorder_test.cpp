/*
 * Integration tests that run the GStreamer recorder through AudioRecordingManager against the test
 * session's sound server. They feed synthesized speech into the virtual microphone and inspect the
 * written file with GStreamer's discoverer. Each recording test waits for the level meter to
 * register sound before stopping or cancelling. Every test is skipped when PULSE_SERVER is unset,
 * and the speech player is killed after each one. The tests cover a stop that yields a mono AAC
 * file at 44100 Hz, a cancel that leaves no file, and a refused start when the sound server is
 * unreachable.
 */
#include "platform/linux/audio/gstaudiorecorders.h"
#include "platform/linux/permissions/gstaudioinputs.h"
#include "platform/recordpermission.h"
#include "platform/workspace.h"
#include "runtime/qtscheduler.h"
#include "voice/audiorecordingmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

// The real recorder against the virtual microphone of tools/test-session ("vmic", fed from the speaker "vspk").
namespace {

// Says an input exists whatever the sound server says.
class InputAssumed : public RecordPermission
{
public:
    // Lets the last test pass the permission check, so the refusal comes from the recorder itself.
    bool isGranted() override { return true; }
};

// Every open request reports failure.
class NoWorkspace : public Workspace
{
public:
    bool openUrl(const QUrl &) override { return false; }
    bool openSystemSettings(SettingsPane) override { return false; }
};

// What GStreamer's discoverer finds in a file.
struct Discovered
{
    // Caps printed as text; the stop test expects the container to start with video/quicktime.
    QString container;
    QString audio;
    int sampleRate = 0;
    int channels = 0;
    // Duration converted from GStreamer's nanosecond clock time.
    double seconds = 0;
};

// Takes ownership of `caps` and unreferences it after printing; a null caps gives an empty string.
QString capsText(GstCaps *caps)
{
    if (!caps) {
        return {};
    }
    gchar *text = gst_caps_to_string(caps);
    const QString result = QString::fromUtf8(text);
    g_free(text);
    gst_caps_unref(caps);
    return result;
}

std::optional<Discovered> discover(const QString &filePath)
{
    GError *error = nullptr;
    // Ten seconds per URI; without a discoverer the result is empty.
    GstDiscoverer *discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The discoverer works on URIs, so the local path becomes a file URI first.
    gchar *uri = gst_filename_to_uri(filePath.toUtf8().constData(), nullptr);
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    std::optional<Discovered> found;
    // Any result other than OK, such as for a missing or truncated file, leaves found empty.
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        Discovered discovered;
        discovered.seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        GstDiscovererStreamInfo *top = gst_discoverer_info_get_stream_info(info);
        discovered.container = capsText(gst_discoverer_stream_info_get_caps(top));
        gst_discoverer_stream_info_unref(top);
        // Only the first audio stream is read; the list is freed below even when it is null.
        GList *audio = gst_discoverer_info_get_audio_streams(info);
        if (audio) {
            auto *stream = static_cast<GstDiscovererAudioInfo *>(audio->data);
            discovered.audio = capsText(gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(stream)));
            discovered.sampleRate = static_cast<int>(gst_discoverer_audio_info_get_sample_rate(stream));
            discovered.channels = static_cast<int>(gst_discoverer_audio_info_get_channels(stream));
        }
        gst_discoverer_stream_info_list_free(audio);
        found = discovered;
    }
    if (info) {
        gst_discoverer_info_unref(info);
    }
    g_clear_error(&error);
    g_object_unref(discoverer);
    return found;
}

class GstAudioRecorderTest : public ::testing::Test
{
protected:
    // GStreamer must be initialised before the discoverer or any pipeline is created.
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

    void SetUp() override
    {
        // Outside the test session the virtual devices do not exist, so the test is skipped rather
        // than failed.
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            GTEST_SKIP() << "needs the sound server of tools/test-session";
        }
    }

    void TearDown() override
    {
        // Stops speech still playing so it cannot reach the next test's microphone.
        m_player.kill();
        m_player.waitForFinished();
    }

    // Speech played into the virtual microphone while the process runs.
    void speak(const QString &words)
    {
        // espeak-ng renders the words into a WAV file, which paplay plays to vspk in the
        // background.
        const QString wave = directory.filePath(QStringLiteral("speech.wav"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wave, words}), 0);
        m_player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("vspk"), wave});
        ASSERT_TRUE(m_player.waitForStarted());
    }

    // Waits until the recorder has metered some sound (the input's first buffers take a moment).
    bool heardSound(int timeoutMs)
    {
        // Polls the manager's meter; any level above zero counts.
        return QTest::qWaitFor([&] { return manager.audioLevel() > 0; }, timeoutMs);
    }

    QStringList recordings() const
    {
        // Matches only the manager's recording names, not speech.wav.
        return QDir(directory.path()).entryList({QStringLiteral("voice_recording_*.m4a")}, QDir::Files);
    }

    QTemporaryDir directory;
    QtScheduler scheduler;
    GstAudioRecorders recorders;
    GstAudioInputs inputs;
    NoWorkspace workspace;
    // Declared after its collaborators, so they are built before it and destroyed after it.
    AudioRecordingManager manager{{recorders, inputs, workspace, scheduler, directory.path()}};

private:
    QProcess m_player;
};

TEST_F(GstAudioRecorderTest, StoppingCompletesAPlayableMonoAacFileAt44100Hz)
{
    // The first permission check runs on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return manager.permissionStatus() == AudioRecordingManager::PermissionStatus::Authorized; }, 5000));
    manager.startRecording();
    ASSERT_EQ(manager.state(), AudioRecordingManager::State::Recording) << manager.errorMessage().toStdString();
    speak(QStringLiteral("write a short poem about the sea"));
    ASSERT_TRUE(heardSound(10000));
    // Records a while longer so the file clearly exceeds the one second checked below.
    QTest::qWait(1500);

    QSignalSpy finished(&manager, &AudioRecordingManager::recordingFinished);
    // The path comes back at once; the file is finished asynchronously and announced by
    // recordingFinished with the path and a success flag.
    const std::optional<QString> file = manager.stopRecording();
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).toString(), *file);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(manager.state(), AudioRecordingManager::State::Idle);

    const std::optional<Discovered> found = discover(*file);
    ASSERT_TRUE(found.has_value()) << "not a playable file: " << file->toStdString();
    // quicktime caps mark the MP4 container family; mpegversion 4 inside audio/mpeg marks AAC.
    EXPECT_TRUE(found->container.startsWith(QStringLiteral("video/quicktime"))) << found->container.toStdString();
    EXPECT_TRUE(found->audio.startsWith(QStringLiteral("audio/mpeg"))) << found->audio.toStdString();
    EXPECT_TRUE(found->audio.contains(QStringLiteral("mpegversion=(int)4"))) << found->audio.toStdString();
    EXPECT_EQ(found->sampleRate, 44100);
    EXPECT_EQ(found->channels, 1);
    EXPECT_GT(found->seconds, 1.0);
    AudioRecordingManager::deleteRecording(*file);
}

TEST_F(GstAudioRecorderTest, CancelLeavesNoFile)
{
    manager.startRecording();
    ASSERT_EQ(manager.state(), AudioRecordingManager::State::Recording) << manager.errorMessage().toStdString();
    speak(QStringLiteral("never mind"));
    ASSERT_TRUE(heardSound(10000));
    manager.cancelRecording();
    // No file may appear at any point, not only once the recorder has ended.
    EXPECT_TRUE(recordings().isEmpty());
    // The recorder ends on its own time; it writes nothing back.
    QTest::qWait(1000);
    EXPECT_TRUE(recordings().isEmpty()) << recordings().join(u' ').toStdString();
    EXPECT_EQ(manager.state(), AudioRecordingManager::State::Idle);
}

TEST_F(GstAudioRecorderTest, WithoutASoundServerTheRecordingDoesNotStartAndLeavesNoFile)
{
    // Points the client at a socket path that does not exist, so no server can be reached.
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    InputAssumed input;
    // Built with InputAssumed so startRecording gets past the permission check to the recorder.
    AudioRecordingManager unreachable({recorders, input, workspace, scheduler, directory.path()});
    unreachable.startRecording();
    // The refusal is synchronous: right after the call the state is Error with the manager's
    // refusal message.
    EXPECT_EQ(unreachable.state(), AudioRecordingManager::State::Error);
    EXPECT_EQ(unreachable.errorMessage(), AudioRecordingManager::recordRefusedMessage);
    EXPECT_TRUE(recordings().isEmpty()) << recordings().join(u' ').toStdString();
}

} // namespace
