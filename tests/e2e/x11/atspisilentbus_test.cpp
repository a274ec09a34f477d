// An accessibility bus that accepts the connection and then never answers: every read ends within its limit, the
// main loop keeps running, and once a lookup is stuck the next reads are answered at once. libatspi connects once per
// process, so this binary holds this one test.
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/atspi/atspiselectionreader.h"
#include "support/runtask.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Outcome = SelectionRead::Outcome;

// A Unix socket that listens and never reads: connections are accepted by the kernel and then hang.
class SilentSocket
{
public:
    explicit SilentSocket(const QString &path)
        : m_descriptor(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::copy(bytes.begin(), bytes.end(), address.sun_path);
        m_listening = bind(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                      listen(m_descriptor, 8) == 0;
    }
    ~SilentSocket() { close(m_descriptor); }

    bool isListening() const { return m_listening; }

private:
    int m_descriptor;
    bool m_listening = false;
};

TEST(AtspiSilentBus, ReadsEndWithinTheLimitAndTheMainLoopRuns)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("bus"));
    SilentSocket bus(path);
    ASSERT_TRUE(bus.isListening());
    qputenv("AT_SPI_BUS_ADDRESS", QByteArray("unix:path=") + path.toLocal8Bit());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    AtspiSelectionReader reader(0.3);

    QElapsedTimer clock;
    clock.start();
    const SelectionRead first = runTask(reader.read(std::nullopt));
    const qint64 firstMs = clock.restart();
    const SelectionRead second = runTask(reader.read(std::nullopt));
    const qint64 secondMs = clock.restart();
    const SelectionRead third = runTask(reader.read(std::nullopt));
    const qint64 thirdMs = clock.elapsed();

    EXPECT_EQ(first.outcome, Outcome::NoFocusedElement);
    EXPECT_EQ(first.errorValue, QStringLiteral("accessibility bus did not answer"));
    EXPECT_LT(firstMs, 2000);
    EXPECT_GE(ticks, 5) << "the main loop kept running during the wait";
    // The stuck lookup holds the worker: one more read waits its turn up to the limit, any further one is refused.
    EXPECT_EQ(second.errorValue, QStringLiteral("accessibility bus did not answer"));
    EXPECT_LT(secondMs, 2000);
    EXPECT_EQ(third.errorValue, QStringLiteral("accessibility bus busy"));
    EXPECT_LT(thirdMs, 2000);
}

} // namespace
