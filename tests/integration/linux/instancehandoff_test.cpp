// A later start's hand-off over real local sockets, against peers of the test's own that stand for a running
// instance: one that reads the message and closes, none at all, and instances that are stuck in each way a caller
// could wait on forever.
#include "platform/linux/instancehandoff.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using InstanceHandOff::Outcome;
using namespace std::chrono_literals;

// Long enough for a peer that answers; the stuck peers make the hand-off use all of it.
constexpr auto answeringLimit = 5000ms;
constexpr auto stuckLimit = 200ms;

sockaddr_un addressOf(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// A listening socket at `path`, as a running instance holds it, with room for `backlog` connections it has not
// accepted.
class Listener
{
public:
    Listener(const std::string &path, int backlog)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const sockaddr_un address = addressOf(path);
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_fd, backlog) != 0) {
            ADD_FAILURE() << "cannot listen at " << path;
        }
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    // The next connection; -1 when none comes within five seconds.
    int accept() const
    {
        pollfd entry{m_fd, POLLIN, 0};
        return ::poll(&entry, 1, 5000) == 1 ? ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

private:
    int m_fd;
};

// Reads from `fd` until the message's closing empty line, the peer's end, or five seconds of silence.
std::string readMessage(int fd)
{
    std::string received;
    char buffer[4096];
    pollfd entry{fd, POLLIN, 0};
    while (received.find("\n\n") == std::string::npos && ::poll(&entry, 1, 5000) == 1) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

class InstanceHandOffTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("instance.socket")).toStdString();

    Outcome deliver(std::string_view message, std::chrono::milliseconds limit)
    {
        return InstanceHandOff::deliver(path.c_str(), message, limit);
    }
};

TEST_F(InstanceHandOffTest, RunningInstanceTakesTheWholeMessage)
{
    const std::string messages[] = {
        "action improveText\n\n",
        "action voiceInput\nwordloom://auth/confirm?x=1\n\n",
        // More than a socket buffer holds: it goes over in parts as the instance reads.
        "wordloom://auth/callback#" + std::string(1 << 20, 'a') + "\n\n",
    };
    const Listener listener(path, 4);
    for (const std::string &message : messages) {
        SCOPED_TRACE(message.substr(0, 40));
        std::future<std::string> received = std::async(std::launch::async, [&listener] {
            const int fd = listener.accept();
            std::string message = fd >= 0 ? readMessage(fd) : std::string();
            ::close(fd);
            return message;
        });
        EXPECT_EQ(deliver(message, answeringLimit), Outcome::Taken);
        EXPECT_EQ(received.get(), message);
    }
}

// Where nothing listens the caller starts as the instance itself, so these must not count as a stuck instance.
TEST_F(InstanceHandOffTest, NoInstanceWhereNothingListens)
{
    struct Row
    {
        const char *what;
        std::function<std::string(const std::string &)> prepare;
    };
    const Row rows[] = {
        {"no file", [](const std::string &path) { return path; }},
        {"socket left behind by an instance that ended",
         [](const std::string &path) {
             const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const sockaddr_un address = addressOf(path);
             EXPECT_EQ(::bind(leftover, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
             ::close(leftover);
             return path;
         }},
        {"regular file",
         [](const std::string &path) {
             ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
             return path;
         }},
        {"path longer than a socket address holds",
         [](const std::string &path) { return path + std::string(sizeof(sockaddr_un::sun_path), 'x'); }},
        {"empty path", [](const std::string &) { return std::string(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ::unlink(path.c_str());
        const std::string target = row.prepare(path);
        EXPECT_EQ(InstanceHandOff::deliver(target.c_str(), "action improveText\n\n", stuckLimit), Outcome::NoInstance);
    }
}

// An instance that holds its socket but does not take the message: the caller gives up at its deadline instead of
// waiting forever, and does not report the message as taken.
TEST_F(InstanceHandOffTest, StuckInstanceIsNotWaitedForBeyondTheLimit)
{
    struct Row
    {
        const char *what;
        int backlog;
        std::size_t messageBytes;
        // What the instance does with the connection, on a thread of its own: the descriptor it keeps open, or -1.
        // None for an instance that never accepts.
        std::function<int(int)> peer;
    };
    const auto keepUnread = [](int fd) { return fd; };
    const auto closeUnread = [](int fd) {
        pollfd entry{fd, POLLIN, 0};
        ::poll(&entry, 1, 5000);
        ::close(fd);
        return -1;
    };
    const Row rows[] = {
        {"never accepts, its queue of connections full", 0, 32, nullptr},
        {"never accepts, room in its queue", 4, 32, nullptr},
        {"accepts and never reads", 4, 32, keepUnread},
        {"accepts and never reads a message larger than the socket buffer", 4, 4 << 20, keepUnread},
        {"accepts and closes without reading", 4, 32, closeUnread},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ::unlink(path.c_str());
        const Listener listener(path, row.backlog);
        // A start before this one that the instance never accepted fills a queue without room.
        const int earlier = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (row.backlog == 0) {
            const sockaddr_un address = addressOf(path);
            ASSERT_EQ(::connect(earlier, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        }
        std::future<int> accepted;
        if (row.peer) {
            accepted = std::async(std::launch::async, [&listener, &row] { return row.peer(listener.accept()); });
        }
        std::string message(row.messageBytes, 'a');
        message.replace(message.size() - 2, 2, "\n\n");

        EXPECT_EQ(deliver(message, stuckLimit), Outcome::NotTaken);
        if (accepted.valid()) {
            if (const int kept = accepted.get(); kept >= 0) {
                ::close(kept);
            }
        }
        ::close(earlier);
    }
}

} // namespace
