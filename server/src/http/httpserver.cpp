/*
 * Answers an HTTP request held in memory with no socket. MemoryStream feeds the request bytes to
 * the library and collects everything the library writes back. HttpServer::answer runs one request
 * through the server's normal processing over that stream and returns the collected bytes.
 */
#include "http/httpserver.h"

#include <algorithm>
#include <cstring>

namespace wordloom {

namespace {

// A connection made of two buffers: reads drain the request, writes collect the answer.
class MemoryStream : public httplib::Stream
{
public:
    MemoryStream(std::string_view input, std::string remoteAddress)
        : m_input(input)
        , m_remoteAddress(std::move(remoteAddress))
    {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }

    ssize_t read(char *ptr, size_t size) override
    {
        // Copies at most what is left, so a 100-byte request read 64 bytes at a time yields 64,
        // then 36, then 0; the 0 tells the library the input has ended.
        const std::size_t length = std::min(size, m_input.size());
        std::memcpy(ptr, m_input.data(), length);
        m_input.remove_prefix(length);
        return static_cast<ssize_t>(length);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        m_output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_remoteAddress;
        // Fixed values: handlers that read the peer see the given address, always with this port.
        port = 40000;
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 8765;
    }

    // No real descriptor sits behind this stream.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string takeOutput() { return std::move(m_output); }

private:
    std::string_view m_input;
    std::string m_remoteAddress;
    std::string m_output;
};

} // namespace

std::string HttpServer::answer(std::string_view request, const std::string &remoteAddress)
{
    MemoryStream stream(request, remoteAddress);
    bool closed = false;
    // The true argument marks the connection as one to close after this request, so only one
    // request is taken from the buffer. The empty callback leaves the parsed request as read.
    process_request(stream, true, closed, [](httplib::Request &) {});
    return stream.takeOutput();
}

} // namespace wordloom
