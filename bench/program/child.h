#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <functional>

// Spins the event loop (so windows of this process answer selection requests) until `condition` holds.
bool waitUntil(const std::function<bool()> &condition, int milliseconds);
void pump(int milliseconds);

// Runs a helper to its end while the event loop keeps running; true when it exited with 0.
bool runToEnd(const QString &program, const QStringList &arguments);

// A child process whose output is collected while it runs; stopped by its own process id on destruction.
class Child
{
public:
    Child(const QString &program, const QStringList &arguments,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool waitForOutput(const QByteArray &text, int milliseconds = 15000);
    // Called with each whole line of output as it arrives.
    void onLine(std::function<void(const QByteArray &)> observer) { m_lineObserver = std::move(observer); }
    const QByteArray &output() const { return m_output; }
    // Writes `line` and a line feed to the process's standard input.
    void writeLine(const QByteArray &line) { m_process.write(line + '\n'); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
    qsizetype m_lineStart = 0;
    std::function<void(const QByteArray &)> m_lineObserver;
};
