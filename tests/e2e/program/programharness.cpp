/*
 * Test-side helpers that keep this process's Qt event loop turning while they wait, so that
 * windows it owns keep answering requests from X clients. waitUntil polls a condition between
 * batches of events of at most 20 milliseconds until a deadline, and pump, run and Child's waits
 * are all built on it. Window searches, geometry, clicks and keys go through xdotool run as a
 * helper process, while Child keeps a long-running process and collects its output as it arrives
 * for waitForOutput to search.
 */
#include "programharness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The condition is checked once more after the deadline, so one that became true during the
    // last batch of events still counts.
    return condition();
}

void pump(int milliseconds)
{
    // A condition that never holds turns waitUntil into a plain timed spin of the event loop.
    waitUntil([] { return false; }, milliseconds);
}

bool run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(program, arguments);
    // The event loop keeps running meanwhile: xdotool and xclip talk to windows of this process.
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000);
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    // Only a normal exit with code 0 counts; a crash or a nonzero code gives false.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

QStringList searchWindows(const QString &title, bool onlyVisible)
{
    QStringList arguments{QStringLiteral("search")};
    if (onlyVisible) {
        arguments.append(QStringLiteral("--onlyvisible"));
    }
    // The anchors make xdotool's regular expression match the whole title, so "Lumora Prompt" does
    // not also find "Lumora Prompt Settings".
    arguments += {QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')};
    QByteArray ids;
    run(QStringLiteral("xdotool"), arguments, &ids);
    // xdotool prints one window id per line; no match gives an empty list.
    return QString::fromLatin1(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QStringList windowsNamed(const QString &title)
{
    return searchWindows(title, false);
}

QStringList visibleWindowsNamed(const QString &title)
{
    return searchWindows(title, true);
}

std::optional<QRect> windowFrame(const QString &id)
{
    QByteArray shell;
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &shell)) {
        return std::nullopt;
    }
    QRect frame;
    // The --shell form prints KEY=value lines; lines without exactly one '=' are skipped and keys
    // other than these four are ignored.
    for (const QByteArray &line : shell.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() != 2) {
            continue;
        }
        const int value = pair.at(1).toInt();
        if (pair.at(0) == "X") {
            frame.moveLeft(value);
        } else if (pair.at(0) == "Y") {
            frame.moveTop(value);
        } else if (pair.at(0) == "WIDTH") {
            frame.setWidth(value);
        } else if (pair.at(0) == "HEIGHT") {
            frame.setHeight(value);
        }
    }
    return frame;
}

bool clickAt(QPoint point, int button)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                QStringLiteral("click"), QString::number(button)});
}

bool pressKeys(const QString &keys)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void markOnboardingComplete()
{
    // The program keeps its preferences under these names in the session's $XDG_CONFIG_HOME.
    QSettings preferences(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt"));
    preferences.setValue(QStringLiteral("hasCompletedOnboarding"), true);
    preferences.sync();
}

Child::Child(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Stderr is merged into the same buffer, and it only grows while an event loop runs, as
    // waitForOutput's does.
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    m_process.start(program, arguments);
}

Child::~Child()
{
    // A polite stop first; kill only if the process is still there after five seconds.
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

bool Child::waitForCleanExit(int milliseconds)
{
    waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, milliseconds);
    // The state is checked again because the wait returns false on timeout and a still-running
    // process must not count as exited.
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}
