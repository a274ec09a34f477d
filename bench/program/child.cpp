#include "child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The thread sleeps until an event comes, so the harness does not take a core from the programs it measures; the
    // tick wakes it for conditions that no event of this process announces, and for the deadline.
    QTimer tick;
    tick.start(5);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return condition();
}

void pump(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

bool runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

Child::Child(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] {
        m_output += m_process.readAll();
        for (qsizetype end = m_output.indexOf('\n', m_lineStart); end >= 0; end = m_output.indexOf('\n', m_lineStart)) {
            if (m_lineObserver) {
                m_lineObserver(m_output.mid(m_lineStart, end - m_lineStart));
            }
            m_lineStart = end + 1;
        }
    });
    m_process.start(program, arguments);
}

Child::~Child()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Child::waitForOutput(const QByteArray &text, int milliseconds)
{
    return waitUntil([&] { return m_output.contains(text); }, milliseconds);
}
