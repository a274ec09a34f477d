/*
 * Runs one server over an in-memory database with a seeded account and a frozen clock, and keeps a
 * signed-in session of that account for requests that carry a bearer token. The constructor binds
 * first, then reads the bound port into the Host value and looks up the account's id. accessToken
 * reuses its token while the store still has its session, and signs in again otherwise.
 * httpRequest assembles the raw text the server answers.
 */
#include "fuzzserver.h"

#include "app/servercontext.h"
#include "auth/sessionstore.h"
#include "auth/tokenissuer.h"
#include "auth/userstore.h"
#include "stt/audiodecoder.h"

#include <cstdio>

namespace wordloom {

// The upload's way to the decoder is what the harnesses fuzz, not GStreamer's demuxers: every upload stops at the
// decoder's entry, as one that does not decode. Linking this definition keeps the real decoder out of the harnesses.
DecodedAudio decodeAudio(const std::string &, double)
{
    throw AudioDecodeError("uploads are not decoded while fuzzing");
}

} // namespace wordloom

namespace {

constexpr const char *kAccount = "fuzz@example.com";

} // namespace

FuzzServer::FuzzServer()
{
    wordloom::ServerConfig config;
    config.port = 0;
    config.databasePath = ":memory:";
    config.dev = true;
    config.logRequests = false;
    config.seedUser = {{kAccount, "fuzz-password"}};
    m_server = std::make_unique<wordloom::WordloomServer>(std::move(config));
    m_server->bind();
    m_server->context().clock.freeze();
    // Built from the port the server reports after bind, not from the configured zero.
    m_host = "127.0.0.1:" + std::to_string(m_server->port());
    m_userId = wordloom::UserStore(m_server->context()).findByEmail(kAccount)->id;
}

const std::string &FuzzServer::accessToken()
{
    auto &context = m_server->context();
    // An input may have signed this session out; only then is a new one started.
    if (!m_sessionId.empty() && wordloom::SessionStore(context).find(m_sessionId)) {
        return m_token;
    }
    const auto user = wordloom::UserStore(context).findById(m_userId);
    const auto answer = wordloom::TokenIssuer(context).signIn(*user, "password");
    m_token = answer["access_token"].get<std::string>();
    // Keeping the token's own session id lets the next call check that exact session.
    m_sessionId = context.jwt.verify(m_token, context.clock.nowSeconds()).claims->at("session_id");
    return m_token;
}

std::string httpRequest(std::string_view method, std::string_view target, const std::string &headers,
                        std::string_view body, bool chunked)
{
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n" + headers;
    if (chunked) {
        char size[32];
        // Chunk sizes are hex: a 26-byte body is sent as a chunk of size "1a".
        std::snprintf(size, sizeof size, "%zx", body.size());
        text += "Transfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + std::string(body) + "\r\n0\r\n\r\n";
    } else {
        // The blank line that ends the headers is added here, so the caller's header lines must
        // each end in CRLF.
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }
    return text;
}
