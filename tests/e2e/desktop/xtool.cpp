/*
 * Helpers for desktop tests that wait on other X clients without blocking, because those clients
 * may need this process to answer window or clipboard requests while the test waits. runTool and
 * ChildProcess start other programs: the first runs one to its end, and the second keeps one alive
 * for as long as the object lives. pump and pumpUntil spin nested event loops so that Qt goes on
 * serving its windows and selections meanwhile. x11Connection and pngImage supply the
 * application's X connection and a small test image.
 */
#include "xtool.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    // Separate channels keep stderr out of the captured output; only stdout is returned.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // A failed start returns a default ToolResult: exit code -1 and no output.
    if (!process.waitForStarted(5000)) {
        ADD_FAILURE() << "could not start " << program.toStdString();
        return {};
    }
    // Closing stdin gives any tool that reads it end-of-file instead of leaving it waiting.
    process.closeWriteChannel();
    // Polling through pumpUntil, rather than calling waitForFinished, keeps this process answering
    // the tool's X requests while it runs.
    const bool ended = pumpUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        // The process is killed and reaped for up to 2 s, so that no stray process outlives the
        // test.
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    // A crash reports exit code -1 instead of whatever exitCode holds.
    return ToolResult{.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      .output = process.readAllStandardOutput()};
}

xcb_connection_t *x11Connection()
{
    // nativeInterface returns null when the application is not running on the X11 platform, and so
    // does this function then.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QByteArray pngImage()
{
    // Every pixel differs and every pixel is translucent: alpha runs from 128 to 188, and pixel
    // (6, 4), for example, is (180, 200, 200, 188).
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, y, QColor(x * 30, y * 50, 200, 128 + x * 10));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void pump(int ms)
{
    // A nested loop that quits after `ms`, so timers, X events and clipboard requests are handled
    // during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>())
{
    // The child's stderr is forwarded to ours while stdout stays buffered for waitForOutput.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, arguments);
    // After a failed start the object still exists, and the destructor then finds the process not
    // running.
    if (!m_process->waitForStarted(5000)) {
        ADD_FAILURE() << "could not start " << program.toStdString();
    }
}

ChildProcess::~ChildProcess()
{
    // terminate is tried first, with 3 s to finish, before kill.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

bool ChildProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

qint64 ChildProcess::processId() const
{
    return m_process->processId();
}

QByteArray ChildProcess::waitForOutput(const QByteArray &text, int timeoutMs)
{
    pumpUntil(
        [&] {
            // Output gathers in m_output across calls, so text seen in an earlier call still
            // matches; all of it is returned, even on timeout.
            m_output += m_process->readAllStandardOutput();
            return m_output.contains(text);
        },
        timeoutMs);
    return m_output;
}
