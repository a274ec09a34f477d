// Voice input in the whole program: the virtual microphone of the test session hears synthesised speech, the voice
// shortcut opens the popover and starts recording, the stop button ends it, and the transcript of the server's
// offline recogniser lands in the dashboard's prompt; the recording's file is gone afterwards. With the server
// gone, the failure shows in the control and the earlier text stays.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString promptField = QStringLiteral("Your prompt");
const QString startButton = QStringLiteral("Start voice recording");
const QString stopButton = QStringLiteral("Stop recording");

class VoiceInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program writes its recordings where this test can watch them.
        ASSERT_TRUE(m_temporary.isValid());
        qputenv("TMPDIR", m_temporary.path().toUtf8());
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.signIn());
        program = session.startProgram();
        m_speech = m_temporary.filePath(QStringLiteral("speech.wav"));
        ASSERT_TRUE(run(QStringLiteral("espeak-ng"),
                        {QStringLiteral("-w"), m_speech, QStringLiteral("write a short poem about the sea")}));
    }

    void TearDown() override { qunsetenv("TMPDIR"); }

    QStringList recordings() const
    {
        return QDir(m_temporary.path()).entryList({QStringLiteral("voice_recording_*.m4a")}, QDir::Files);
    }

    // Waits for the recording to start, then plays the speech into the virtual microphone once its first buffers
    // have arrived.
    void speakWhileRecording()
    {
        ASSERT_TRUE(program->waitForOutput("[AudioRecordingManager] Recording started", 10000))
            << program->output().constData();
        ASSERT_TRUE(waitForAccessibleControl(stopButton, 10000, program->pid()).has_value());
        ASSERT_EQ(recordings().size(), 1);
        pump(2000);
        ASSERT_TRUE(run(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("vspk"), m_speech}));
        pump(500);
    }

    QString promptText() const
    {
        const std::optional<AccessibleControl> field = waitForAccessibleControl(promptField, 5000, program->pid());
        return field ? field->text : QString();
    }

    ProgramSession session;
    std::unique_ptr<Child> program;

private:
    QTemporaryDir m_temporary;
    QString m_speech;
};

TEST_F(VoiceInput, TheShortcutRecordsAndTheTranscriptBecomesThePrompt)
{
    // The shortcut needs the signed-in user, whose profile arrives a moment after the start: the dashboard shows
    // then. Escape closes the popover again.
    ASSERT_TRUE(session.runProgramAgain({}));
    ASSERT_TRUE(waitForAccessibleControl(promptField, 10000, program->pid()).has_value());
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    pump(300);
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+u")));
    speakWhileRecording();
    ASSERT_TRUE(pressAccessibleControl(stopButton, program->pid()));

    ASSERT_TRUE(waitUntil([&] { return !promptText().isEmpty(); }, 30000)) << program->output().constData();
    EXPECT_TRUE(waitUntil([&] { return recordings().isEmpty(); }, 5000)) << recordings().join(u' ').toStdString();
    EXPECT_TRUE(waitForAccessibleControl(startButton, 5000, program->pid()).has_value());
}

TEST_F(VoiceInput, WithTheServerGoneTheFailureShowsAndTheEarlierTextStays)
{
    // A second start without links opens the popover.
    ASSERT_TRUE(session.runProgramAgain({}));
    ASSERT_TRUE(waitForAccessibleControl(promptField, 10000, program->pid()).has_value());
    const QString earlier = QStringLiteral("Keep this draft");
    ASSERT_TRUE(typeIntoAccessibleControl(promptField, earlier, program->pid()));

    ASSERT_TRUE(pressAccessibleControl(startButton, program->pid()));
    speakWhileRecording();
    ASSERT_EQ(::kill(static_cast<pid_t>(session.server().pid()), SIGKILL), 0);
    ASSERT_TRUE(pressAccessibleControl(stopButton, program->pid()));

    EXPECT_TRUE(
        waitForAccessibleControl(QStringLiteral("Could not connect to the server."), 30000, program->pid()).has_value())
        << program->output().constData();
    EXPECT_EQ(promptText(), earlier);
    EXPECT_TRUE(waitUntil([&] { return recordings().isEmpty(); }, 5000)) << recordings().join(u' ').toStdString();
}

} // namespace
