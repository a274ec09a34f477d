/*
 * Runs the server inside the test process on a loopback port and drives it over HTTP. TestServer
 * starts the server, then opens an httplib client to the port it reports. Every request helper
 * sends through that client and hands the result to convert(), which records a transport failure
 * as a non-fatal test failure and parses the body as JSON without throwing. rawExchange skips the
 * client and uses a bare socket so that bytes go out exactly as given. signUp and signIn turn
 * session responses into Account values through accountFrom, and the mailbox helpers read the
 * development mail route.
 */
#include "support/testserver.h"

#include "core/crypto.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wordloom::test {

// Returns an empty string both when the header is missing and when it is present with an empty
// value. A repeated header yields whichever matching entry find reaches.
std::string HttpResult::header(const std::string &name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

ServerConfig testConfig()
{
    // Port 0 lets the operating system choose a free port, which port() reports once start() has
    // run.
    ServerConfig config;
    config.port = 0;
    config.databasePath = ":memory:";
    config.confirmEmail = false;
    config.logRequests = false;
    config.dev = true;
    return config;
}

TestServer::TestServer(ServerConfig config)
    : m_server(std::make_unique<WordloomServer>(std::move(config)))
{
    // The server has to start before the client is built, because with port 0 the real port is
    // known only once the server is listening.
    m_server->start();
    // Connected to the listener itself, which a public server's origin does not name.
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    // Reads wait up to 60 seconds before the client reports a transport error.
    m_client->set_read_timeout(60, 0);
}

TestServer::~TestServer()
{
    // The client's keep-alive connection goes first, so stopping the server does not wait for it.
    m_client.reset();
    m_server->stop();
}

HttpResult TestServer::convert(const httplib::Result &result)
{
    // A failed request leaves status 0, an empty raw string and null JSON, so the test goes on
    // with values that no expected status matches.
    HttpResult converted;
    if (!result) {
        ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
        return converted;
    }
    converted.status = result->status;
    converted.raw = result->body;
    converted.headers = result->headers;
    // Parsing with exceptions turned off makes a non-JSON or empty body a discarded value instead
    // of a throw. body.is_object() is then false, so detail() returns an empty string.
    converted.body = nlohmann::json::parse(result->body, nullptr, false);
    return converted;
}

HttpResult TestServer::get(const std::string &path, const httplib::Headers &headers)
{
    return convert(m_client->Get(path, headers));
}

HttpResult TestServer::del(const std::string &path, const httplib::Headers &headers)
{
    return convert(m_client->Delete(path, headers));
}

HttpResult TestServer::post(const std::string &path, const nlohmann::json &body, const httplib::Headers &headers)
{
    // The JSON is serialized here, so post and postRaw share one path to the client.
    return postRaw(path, body.dump(), "application/json", headers);
}

HttpResult TestServer::postRaw(const std::string &path, const std::string &body, const std::string &contentType,
                               const httplib::Headers &headers)
{
    return convert(m_client->Post(path, headers, body, contentType));
}

HttpResult TestServer::sendJsonText(const std::string &method, const std::string &path, const std::string &body,
                                    const httplib::Headers &headers)
{
    // The request is built by hand so the body goes out exactly as given, even when it is not
    // valid JSON. Content-Type is always added as application/json.
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    request.set_header("Content-Type", "application/json");
    return convert(m_client->send(request));
}

HttpResult TestServer::put(const std::string &path, const nlohmann::json &body, const httplib::Headers &headers)
{
    return convert(m_client->Put(path, headers, body.dump(), "application/json"));
}

HttpResult TestServer::patch(const std::string &path, const nlohmann::json &body, const httplib::Headers &headers)
{
    return convert(m_client->Patch(path, headers, body.dump(), "application/json"));
}

HttpResult TestServer::upload(const std::string &path, const httplib::MultipartFormDataItems &items,
                              const httplib::Headers &headers)
{
    return convert(m_client->Post(path, headers, items));
}

namespace {

// True once `answer` holds a whole response with a Content-Length body.
bool responseIsComplete(const std::string &answer)
{
    // The head ends at the first blank line, and the body is whatever follows its four bytes. For
    // example, a 100-byte head, the 4-byte separator and 38 more bytes make a complete response
    // when the head says Content-Length: 38. A response without that exact header spelling never
    // counts as complete.
    const auto headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return false;
    }
    const std::string head = answer.substr(0, headEnd);
    const auto length = head.find("Content-Length: ");
    if (length == std::string::npos) {
        return false;
    }
    // 16 is the length of "Content-Length: ". stoul stops at the carriage return after the digits.
    return answer.size() - headEnd - 4 >= std::stoul(head.substr(length + 16));
}

} // namespace

std::string TestServer::rawExchange(const std::string &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_server->port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        ADD_FAILURE() << "cannot connect to the test server";
        return {};
    }
    // The server may answer and close before it has read everything; what it answered is still readable.
    std::size_t written = 0;
    // Sending stops at the first error, including a reset from a server that has already closed.
    // MSG_NOSIGNAL keeps that from raising SIGPIPE.
    while (written < bytes.size()) {
        const auto n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    std::string answer;
    // Polls in 100 ms slices until a 10-second deadline. A poll timeout just loops again, while
    // recv returning 0 (the server closed) or an error ends the read with whatever has arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{fd, POLLIN, 0};
        if (::poll(&descriptor, 1, 100) <= 0) {
            continue;
        }
        char chunk[4096];
        const auto n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(n));
        // Stops as soon as one full response is buffered, so a kept-alive connection does not hold
        // the test until the deadline.
        if (responseIsComplete(answer)) {
            break;
        }
    }
    ::close(fd);
    return answer;
}

Account accountFrom(const nlohmann::json &session, const std::string &email, const std::string &password)
{
    Account account;
    account.email = email;
    account.password = password;
    // A body without access_token, such as an error object or a non-object, gives an Account with
    // only email and password, so tests can check accessToken.empty().
    if (session.is_object() && session.contains("access_token")) {
        account.accessToken = session["access_token"].get<std::string>();
        account.refreshToken = session["refresh_token"].get<std::string>();
        account.userId = session["user"]["id"].get<std::string>();
    }
    return account;
}

Account TestServer::signUp(const std::string &email, const std::string &password, const nlohmann::json &metadata)
{
    nlohmann::json body = {{"email", email}, {"password", password}};
    // The null default leaves out the "data" key altogether.
    if (!metadata.is_null()) {
        body["data"] = metadata;
    }
    const auto result = post("/auth/v1/signup", body);
    // EXPECT rather than ASSERT: the Account is still returned, so the test goes on and can report
    // further failures.
    EXPECT_EQ(result.status, 200) << result.raw;
    return accountFrom(result.body, email, password);
}

Account TestServer::signIn(const std::string &email, const std::string &password)
{
    const auto result = post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
    EXPECT_EQ(result.status, 200) << result.raw;
    return accountFrom(result.body, email, password);
}

nlohmann::json TestServer::mailbox(const std::string &email)
{
    return get("/dev/mailbox?email=" + email).body["messages"];
}

nlohmann::json TestServer::lastMail(const std::string &email)
{
    const auto messages = mailbox(email);
    EXPECT_FALSE(messages.empty()) << "no mail to " << email;
    // empty() is true for both an empty array and null JSON, so the test gets an empty object
    // instead of an exception.
    return messages.empty() ? nlohmann::json::object() : messages.back();
}

nlohmann::json jwtClaims(const std::string &token)
{
    // Takes the text between the first and second dots, which is the JWT payload, and decodes it
    // from base64url without checking the signature. A payload that fails to decode gives null
    // JSON.
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    const auto payload = crypto::base64UrlDecode(token.substr(first + 1, second - first - 1));
    return payload ? nlohmann::json::parse(*payload) : nlohmann::json();
}

} // namespace wordloom::test
