#include "accessibilitywalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int walkTimeoutMs = 20000;
const QString passwordRole = QStringLiteral("password text");
constexpr int joinTimeoutMs = 5000;
// The walker's exit status when this process is not on the bus.
constexpr int notOnTheBus = 2;

} // namespace

bool AccessibleControl::isInteractive() const
{
    static const QStringList roles = {
        QStringLiteral("push button"),     QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"),    QStringLiteral("combo box"),     QStringLiteral("entry"),
        QStringLiteral("password text"),   QStringLiteral("text"),          QStringLiteral("spin button"),
        QStringLiteral("slider"),          QStringLiteral("link"),          QStringLiteral("page tab"),
        QStringLiteral("list item"),       QStringLiteral("menu item"),     QStringLiteral("check menu item"),
        QStringLiteral("radio menu item"), QStringLiteral("switch"),
    };
    return roles.contains(role);
}

namespace {

// The walker's output for `process` with `arguments` after the process id; none, with a test failure, when it
// failed.
std::optional<QString> walk(AccessibleProcess process, const QStringList &arguments)
{
    const qint64 pid = process != 0 ? process : QCoreApplication::applicationPid();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess walker;
        walker.start(QStringLiteral(LUMORA_ATSPI_WALKER), QStringList{QString::number(pid)} + arguments);
        // When this process is the one walked, it answers the walker's questions: its event loop runs meanwhile.
        while (walker.state() != QProcess::NotRunning && waited.elapsed() < walkTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (walker.state() != QProcess::NotRunning) {
            walker.kill();
            walker.waitForFinished();
            ADD_FAILURE() << "the accessibility walk did not finish";
            return std::nullopt;
        }
        // A process joins the bus a moment after its start: until then, the walk is tried again.
        if (walker.exitStatus() == QProcess::NormalExit && walker.exitCode() == notOnTheBus &&
            waited.elapsed() < joinTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            continue;
        }
        if (walker.exitStatus() != QProcess::NormalExit || walker.exitCode() != 0) {
            ADD_FAILURE() << "the accessibility walk failed: " << walker.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return QString::fromUtf8(walker.readAllStandardOutput());
    }
}

// Runs xdotool with `arguments` while this process's event loop keeps running (its windows take the keys).
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    QElapsedTimer waited;
    waited.start();
    while (tool.state() != QProcess::NotRunning && waited.elapsed() < walkTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (tool.state() != QProcess::NotRunning || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished();
        // What follows "--" is typed text, which may be a password: never in a message.
        const QStringList shown = arguments.mid(0, arguments.indexOf(QStringLiteral("--")));
        ADD_FAILURE() << "xdotool " << shown.join(u' ').toStdString()
                      << " failed: " << tool.readAllStandardError().toStdString();
        return false;
    }
    // The keys reach the window through the X server: let them arrive before the caller looks.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

QList<AccessibleControl> accessibleControls(AccessibleProcess process)
{
    QList<AccessibleControl> controls;
    const QStringList lines = walk(process, {}).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 5) {
            controls.append({fields[0], fields[1], fields[2].split(u',', Qt::SkipEmptyParts), fields[3], fields[4]});
        }
    }
    return controls;
}

bool pressAccessibleControl(const QString &name, AccessibleProcess process)
{
    return walk(process, {QStringLiteral("--act"), QStringLiteral("Press"), name}).has_value();
}

bool focusAccessibleControl(const QString &name, AccessibleProcess process)
{
    return walk(process, {QStringLiteral("--act"), QStringLiteral("SetFocus"), name}).has_value();
}

bool typeOnKeyboard(const QString &text)
{
    return xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), QStringLiteral("--"), text});
}

bool typeIntoAccessibleControl(const QString &name, const QString &text, AccessibleProcess process)
{
    return focusAccessibleControl(name, process) &&
           xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")}) &&
           typeOnKeyboard(text);
}

std::optional<AccessibleControl> waitForAccessibleControl(const QString &name, int milliseconds,
                                                          AccessibleProcess process)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        for (const AccessibleControl &control : accessibleControls(process)) {
            if (control.name == name) {
                return control;
            }
        }
        if (waited.elapsed() >= milliseconds) {
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
}

QStringList unnamedInteractiveControls(const QList<AccessibleControl> &controls)
{
    QStringList unnamed;
    for (const AccessibleControl &control : controls) {
        // Qt 6.4's bridge leaves the name of a password field off the bus even when the field has one (measured
        // here): designsystem_test checks that name inside the process instead.
        if (control.isInteractive() && control.name.trimmed().isEmpty() && control.role != passwordRole) {
            unnamed.append(control.role + QStringLiteral(" at ") + control.path);
        }
    }
    return unnamed;
}
