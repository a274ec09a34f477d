#include "platform/linux/instancehandoff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace InstanceHandOff {

namespace {

using Clock = std::chrono::steady_clock;

// How long a later start waits before it asks again when the instance's queue of connections is full.
constexpr std::chrono::milliseconds fullQueueRetry{2};

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `events` are possible on `fd` (or it fails, which the next call on it reports); false when the deadline
// passed first.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// The outcome when no connection comes about; none once connected.
std::optional<Outcome> connectTo(int fd, const sockaddr_un &address, Clock::time_point deadline)
{
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            // No socket file, or one nobody listens on.
            return Outcome::NoInstance;
        }
        // A listener whose queue of connections is full: an instance that has not accepted for a while.
        if (Clock::now() >= deadline) {
            return Outcome::NotTaken;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(fullQueueRetry, deadline - Clock::now()));
    }
    return std::nullopt;
}

bool sendAll(int fd, std::string_view message, Clock::time_point deadline)
{
    while (!message.empty()) {
        const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            message.remove_prefix(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false; // the instance closed its end before taking everything
        }
    }
    return true;
}

// The instance closes its end after reading the message; it sends nothing back, and whatever it might send is
// skipped. A reset means it closed with part of the message unread.
bool waitForClose(int fd, Clock::time_point deadline)
{
    char skipped[64];
    for (;;) {
        const ssize_t got = ::recv(fd, skipped, sizeof skipped, 0);
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, deadline)) {
                return false;
            }
        } else if (got < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace

Outcome deliver(const char *socketPath, std::string_view message, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t pathLength = std::strlen(socketPath);
    if (pathLength == 0 || pathLength >= sizeof address.sun_path) {
        return Outcome::NoInstance; // no instance can listen at such a path either
    }
    std::memcpy(address.sun_path, socketPath, pathLength);

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) {
        return Outcome::NotTaken;
    }
    if (const std::optional<Outcome> unconnected = connectTo(socket.fd(), address, deadline)) {
        return *unconnected;
    }
    if (!sendAll(socket.fd(), message, deadline) || !waitForClose(socket.fd(), deadline)) {
        return Outcome::NotTaken;
    }
    return Outcome::Taken;
}

} // namespace InstanceHandOff
