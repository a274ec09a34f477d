#include "runtime/logger.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

class StandardOutputSink : public LogSink
{
public:
    void writeLine(const QString &line) override
    {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

// Never destroyed: the keychain's detached worker threads may still log while the process ends.
LogSink &standardOutput()
{
    static auto *sink = new StandardOutputSink;
    return *sink;
}

// None: standard output.
LogSink *currentSink = nullptr;
// Worker threads (the keychain's) log too: one line at a time reaches the sink.
std::mutex sinkMutex;

} // namespace

LogSink::~LogSink() = default;

namespace Log {

void line(QStringView component, const QString &message)
{
    plain(QStringLiteral("[%1] %2").arg(component, message));
}

void plain(const QString &message)
{
    const std::lock_guard lock(sinkMutex);
    (currentSink ? *currentSink : standardOutput()).writeLine(message);
}

void setSink(LogSink *sink)
{
    const std::lock_guard lock(sinkMutex);
    currentSink = sink;
}

} // namespace Log

CapturedLog::CapturedLog()
{
    Log::setSink(this);
}

CapturedLog::~CapturedLog()
{
    Log::setSink(nullptr);
}

void CapturedLog::writeLine(const QString &line)
{
    m_lines.append(line);
}

bool CapturedLog::contains(QStringView fragment) const
{
    return count(fragment) > 0;
}

qsizetype CapturedLog::count(QStringView fragment) const
{
    return std::count_if(m_lines.cbegin(), m_lines.cend(), [&](const QString &l) { return l.contains(fragment); });
}
