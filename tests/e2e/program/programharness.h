#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

// What the end-to-end tests of the whole program do on the test session's display: wait with the event loop
// running, run helpers (xdotool, xwininfo), and keep the program and the server as child processes.

// Spins the event loop (so windows of this process answer selection requests) until `condition` holds.
bool waitUntil(const std::function<bool()> &condition, int milliseconds);
void pump(int milliseconds);

// Runs a helper to its end while the event loop keeps running; true when it exited with 0.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

// The ids of the top-level windows whose title is exactly `title`, mapped or not.
QStringList windowsNamed(const QString &title);
// The mapped ones among them.
QStringList visibleWindowsNamed(const QString &title);
// A window's place on the screen.
std::optional<QRect> windowFrame(const QString &id);

// Moves the pointer to `point` and clicks `button` there (1 left, 3 right), through XTest as a user's mouse does.
bool clickAt(QPoint point, int button);
// Types the key combination `keys` in xdotool's spelling ("ctrl+comma", "Escape").
bool pressKeys(const QString &keys);

// Marks onboarding as completed in the program's preferences file of the test session, so the program starts
// without the first-run window.
void markOnboardingComplete();

// A child process whose output is collected while it runs; stopped when destroyed.
class Child
{
public:
    Child(const QString &program, const QStringList &arguments,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    bool waitForOutput(const QByteArray &text, int milliseconds = 15000);
    // True when the process ended by itself within `milliseconds` with exit code 0.
    bool waitForCleanExit(int milliseconds);
    const QByteArray &output() const { return m_output; }
    // Writes `line` and a line feed to the process's standard input.
    void writeLine(const QByteArray &line) { m_process.write(line + '\n'); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
};
