// The paste on a real X server: the real clipboard, synthetic keys and clock against other X clients, namely a
// paste target that fetches the text late and a user's clipboard whose owner does not answer.
#include "app/accessibilitymanager.h"
#include "fakes/fakedesktop.h"
#include "platform/linux/desktop/qtpasteboard.h"
#include "platform/linux/x11/x11clipboardreader.h"
#include "platform/linux/x11/xtestkeyboardevents.h"
#include "qtprinters.h"
#include "runtask.h"
#include "runtime/qtscheduler.h"
#include "xtool.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString improved = QStringLiteral("The improved prompt");
const QByteArray userText = QByteArrayLiteral("what the user copied");
const QByteArray userHtml = QByteArrayLiteral("<b>what the user copied</b>");

QByteArray clipboardAs(const QString &type)
{
    return runTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard"), QStringLiteral("-t"), type})
        .output;
}

// The parts of the program that paste, over the real clipboard, keyboard and clock. The permission check and the
// alerts play no part in a paste.
class ClipboardHandoff : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_owner && m_stopped) {
            ::kill(pid_t(m_owner->processId()), SIGCONT);
        }
        m_owner.reset();
        pasteboard.clearContents();
        pump(50);
    }

    // Another program holds the user's clipboard: text, HTML and an image.
    void userCopies()
    {
        QStringList arguments;
        for (const auto &[type, bytes] :
             {std::pair{QStringLiteral("text/plain"), userText}, std::pair{QStringLiteral("text/html"), userHtml},
              std::pair{QStringLiteral("image/png"), pngImage()}}) {
            QFile file(m_dir.filePath(QString(type).replace(QLatin1Char('/'), QLatin1Char('_'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            arguments << type + QLatin1Char('=') + file.fileName();
        }
        const qint64 before = pasteboard.changeCount();
        m_owner = std::make_unique<ChildProcess>(QStringLiteral(LUMORA_CLIPBOARD_OWNER), arguments);
        ASSERT_TRUE(runTask(pasteboard.waitForChange(before, 5.0)));
        ASSERT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    }

    void stopOwner()
    {
        ASSERT_EQ(::kill(pid_t(m_owner->processId()), SIGSTOP), 0);
        m_stopped = true;
    }

    // A target window with the keyboard focus that fetches the clipboard `delayMs` after the paste keystroke.
    std::unique_ptr<ChildProcess> focusedTarget(int delayMs)
    {
        auto target =
            std::make_unique<ChildProcess>(QStringLiteral(LUMORA_PASTE_TARGET), QStringList{QString::number(delayMs)});
        EXPECT_TRUE(target->waitForOutput("ready").contains("ready"));
        return target;
    }

    QtScheduler scheduler;
    QtPasteboard pasteboard{QGuiApplication::clipboard(), x11Connection()};
    XTestKeyboardEvents keyboard{x11Connection(), scheduler};
    FakeAccessibility platform;
    FakeAlerts alerts;
    FakeWorkspace workspace;
    AccessibilityManager accessibility{platform, keyboard, pasteboard, alerts, workspace, scheduler};

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_owner;
    bool m_stopped = false;
};

TEST_F(ClipboardHandoff, ATargetThatFetchesLateGetsTheTextAndTheClipboardComesBackAfterwards)
{
    userCopies();
    auto target = focusedTarget(700);

    EXPECT_TRUE(runTask(accessibility.replaceSelectedText(improved)));

    EXPECT_TRUE(target->waitForOutput("pasted: ").contains("pasted: " + improved.toUtf8()));
    EXPECT_TRUE(pumpUntil([] { return clipboardAs(QStringLiteral("text/html")) == userHtml; }, 3000));
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), userText);
    EXPECT_EQ(clipboardAs(QStringLiteral("image/png")), pngImage());
}

TEST_F(ClipboardHandoff, AStoppedClipboardOwnerDelaysThePasteByNoMoreThanTheSnapshotBound)
{
    userCopies();
    stopOwner();
    auto target = focusedTarget(0);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    const qint64 boundMs = qint64(X11ClipboardReader::defaultSnapshotSeconds * 1000);

    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(runTask(accessibility.replaceSelectedText(improved)));

    // The bound, plus the target's fetch and a generous allowance for a loaded machine.
    EXPECT_LT(took.elapsed(), boundMs + 1500);
    EXPECT_GE(ticks, int(boundMs / 20 / 2)) << "the main loop stood still while the owner did not answer";
    EXPECT_TRUE(target->waitForOutput("pasted: ").contains("pasted: " + improved.toUtf8()));
}

} // namespace
