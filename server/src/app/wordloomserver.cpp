/*
 * Assembles and runs the HTTP server. The constructor builds the shared ServerContext (database
 * directory, database, token secret) and picks the LLM or offline engine and the remote or
 * pocketsphinx transcriber. It then seeds skills and an optional user and registers every route
 * and handler. bind fixes the port, which origin() needs for the public URL and the host
 * allow-list. run listens on the calling thread with a periodic purge alongside, and start does
 * the same on a background thread. stop, also called by the destructor, ends listening and joins
 * that thread.
 */
#include "app/wordloomserver.h"

#include "api/apiroutes.h"
#include "app/periodictask.h"
#include "app/servercontext.h"
#include "app/systemskills.h"
#include "app/updatefeed.h"
#include "auth/authroutes.h"
#include "auth/expiredrecords.h"
#include "auth/userstore.h"
#include "core/crypto.h"
#include "core/textutil.h"
#include "core/url.h"
#include "engine/llmengine.h"
#include "engine/offlineengine.h"
#include "http/httpserver.h"
#include "http/router.h"
#include "stt/remotetranscriber.h"
#include "stt/sphinxrecognizer.h"

#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <iostream>

namespace wordloom {

namespace {

// Each keep-alive connection holds a worker while it is open, and a generation through an LLM can wait up to the
// upstream timeout, so the pool is larger than the library's default of eight.
constexpr std::size_t kWorkerThreads = 32;

// How often expired codes, flows, tokens and old mailbox messages are deleted.
constexpr std::chrono::seconds kPurgeInterval{600};

// A configured secret is used as is and nothing is stored. Otherwise the stored secret is
// returned. Only when none exists is a 32-byte random secret, hex encoded to 64 characters,
// inserted and committed in the same transaction as the lookup.
std::string jwtSecretFor(Database &db, const std::string &configured)
{
    if (!configured.empty()) {
        return configured;
    }
    // The secret lives with the accounts, so sessions survive a restart of the server.
    Transaction transaction(db);
    auto select = db.prepare("SELECT value FROM server_settings WHERE key = 'jwt_secret'");
    if (select.step()) {
        return select.text(0);
    }
    const std::string secret = crypto::hex(crypto::randomBytes(32));
    db.prepare("INSERT INTO server_settings (key, value) VALUES ('jwt_secret', ?)").bind(secret).run();
    transaction.commit();
    return secret;
}

// An empty variable name means no key and nothing is read; a named variable that is unset or empty
// stops startup with the flag named.
std::string apiKeyFrom(const std::string &variable, const char *flag)
{
    if (variable.empty()) {
        return {};
    }
    const char *value = std::getenv(variable.c_str());
    if (!value || !*value) {
        throw std::invalid_argument(std::string(flag) + ": environment variable " + variable + " is not set");
    }
    return value;
}

// Any unlisted status from 500 up reads "Internal server error"; every other unlisted status reads
// "Request failed".
std::string statusDetail(int status)
{
    switch (status) {
    case 400:
        return "Bad request";
    case 404:
        return "Not found";
    case 405:
        return "Method not allowed";
    case 413:
        return "Request body is too large";
    case 414:
        return "Request URI is too long";
    case 415:
        return "Content-Encoding is not supported; send the body uncompressed";
    case 421:
        return "This server does not answer for that host name";
    default:
        return status >= 500 ? "Internal server error" : "Request failed";
    }
}

void prepareDatabaseDirectory(const std::string &path)
{
    if (path == ":memory:" || path.empty()) {
        return;
    }
    const auto parent = std::filesystem::path(path).parent_path();
    // Only a directory created here is restricted to its owner; an existing directory keeps its
    // permissions.
    if (!parent.empty() && !std::filesystem::exists(parent)) {
        std::filesystem::create_directories(parent);
        std::filesystem::permissions(parent, std::filesystem::perms::owner_all);
    }
}

} // namespace

// The comma expression creates the directory before db opens the file. jwt is initialized after db
// because members are built in declaration order, and jwtSecretFor needs the database to read or
// store the secret.
ServerContext::ServerContext(ServerConfig serverConfig)
    : config(std::move(serverConfig))
    , db((prepareDatabaseDirectory(config.databasePath), config.databasePath))
    , jwt(jwtSecretFor(db, config.jwtSecret))
{}

ServerContext::~ServerContext() = default;

WordloomServer::WordloomServer(ServerConfig config)
    : m_context(std::make_unique<ServerContext>(std::move(config)))
    , m_http(std::make_unique<HttpServer>())
{
    ServerContext &context = *m_context;
    const ServerConfig &settings = context.config;
    if (!settings.llmUrl.empty()) {
        context.engine = std::make_unique<LlmEngine>(settings.llmUrl, settings.llmModel,
                                                     apiKeyFrom(settings.llmApiKeyEnv, "--llm-api-key-env"),
                                                     settings.llmTimeoutSeconds);
    } else {
        context.engine = std::make_unique<OfflineEngine>();
    }
    if (!settings.sttUrl.empty()) {
        // The transcription service reuses the --llm-timeout value.
        context.transcriber = std::make_unique<RemoteTranscriber>(
            settings.sttUrl, settings.sttModel, apiKeyFrom(settings.sttApiKeyEnv, "--stt-api-key-env"),
            settings.llmTimeoutSeconds);
    } else {
        context.transcriber = std::make_unique<SphinxRecognizer>(WORDLOOM_SPHINX_MODEL_DIR);
    }
    seedSystemSkills(context);
    seedUser();
    registerRoutes();
}

WordloomServer::~WordloomServer()
{
    stop();
}

void WordloomServer::seedUser()
{
    if (!m_context->config.seedUser) {
        return;
    }
    const auto &[rawEmail, password] = *m_context->config.seedUser;
    const std::string email = text::toLowerAscii(text::trim(rawEmail));
    if (!text::isValidEmail(email)) {
        throw std::invalid_argument("--seed-user: \"" + rawEmail + "\" is not an e-mail address");
    }
    if (password.size() < 6) {
        throw std::invalid_argument("--seed-user: the password needs at least 6 characters");
    }
    UserStore users(*m_context);
    const std::string hash = m_context->hasher.hash(password);
    if (const auto existing = users.findByEmail(email)) {
        // Seeding is idempotent: the account ends up confirmed with the given password.
        users.setPassword(existing->id, hash);
        users.confirmEmail(existing->id);
    } else {
        users.create(email, hash, nlohmann::json::object(), "email", true);
    }
}

void WordloomServer::registerRoutes()
{
    httplib::Server &server = *m_http;
    ServerContext &context = *m_context;
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // A backstop: each route reads its body through a bounded reader with its own, smaller limit.
    server.set_payload_max_length(kUploadBodyLimit);
    // Every request passes m_guard before routing, and its result decides whether routing
    // continues; the hosts it allows are set later by allowHosts.
    server.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        return m_guard.check(request, response);
    });
    // Answers are small and written in pieces; without this, Nagle's algorithm and delayed ACKs add tens of
    // milliseconds to every keep-alive request.
    server.set_tcp_nodelay(true);
    // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server bind a port that is already
    // served, and the two would silently share its connections.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &request,
                                                                     httplib::Response &response) {
        // A body a route already set is kept. Only empty error answers get a JSON body: code,
        // error_code and msg under /auth/v1, and detail everywhere else.
        if (!response.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        nlohmann::json body;
        if (request.path.starts_with("/auth/v1")) {
            body = {
                {"code", response.status}, {"error_code", "request_failed"}, {"msg", statusDetail(response.status)}};
        } else {
            body = {{"detail", statusDetail(response.status)}};
        }
        response.set_content(body.dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    // The exception itself is not inspected; the log gets only the method and path, and the client
    // gets a fixed 500 body.
    server.set_exception_handler([](const httplib::Request &request, httplib::Response &response, std::exception_ptr) {
        std::cerr << "[wordloom-server] unhandled failure in " << request.method << " " << request.path << std::endl;
        response.status = 500;
        response.set_content(R"({"detail":"Internal server error"})", "application/json");
    });
    if (context.config.logRequests) {
        // Only method, path and status: query strings can carry codes and tokens.
        server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
            std::cout << "[wordloom-server] " << request.method << " " << request.path << " " << response.status
                      << std::endl;
        });
    }
    Router routes(server);
    routes.get("/health", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"status":"ok"})", "application/json");
    });
    registerSignUpRoutes(routes, context);
    registerTokenRoutes(routes, context);
    registerOtpRoutes(routes, context);
    registerVerifyRoutes(routes, context);
    registerUserRoutes(routes, context);
    registerOAuthRoutes(routes, context);
    // The mailbox exists only with --dev, which checkExposure never lets combine with --public.
    if (context.config.dev) {
        registerMailboxRoutes(routes, context);
    }
    registerProfileRoutes(routes, context);
    registerSkillRoutes(routes, context);
    registerPromptRoutes(routes, context);
    registerHistoryRoutes(routes, context);
    registerFavoriteRoutes(routes, context);
    registerTranscriptionRoutes(routes, context);
    registerUpdateFeedRoute(routes, context.config.updateFeed);
    routes.addFallbacks();
}

void WordloomServer::allowHosts()
{
    const auto advertised = Url::parse(origin());
    if (!advertised) {
        throw std::invalid_argument("the server's origin " + origin() + " is not a valid URL");
    }
    // The advertised host is allowed with its port, and the last argument is true when that port
    // is the scheme's default.
    m_guard.allowHost(advertised->authorityHost(), advertised->port,
                      advertised->port == defaultPort(advertised->scheme));
    // A listener on every address is reached on loopback as well. A page whose own name resolves to 127.0.0.1
    // still sends its own name, so this does not open the server to DNS rebinding.
    const std::string &host = m_context->config.host;
    // Loopback and wildcard listeners also allow the three loopback names on the bound port.
    if (host == "localhost" || host == "0.0.0.0" || host == "::" || text::isLoopbackAddress(host)) {
        for (const char *name : {"127.0.0.1", "localhost", "[::1]"}) {
            m_guard.allowHost(name, m_port, m_port == 80);
        }
    }
}

int WordloomServer::bind()
{
    const auto &config = m_context->config;
    // Port 0 lets the library pick a free port, which becomes m_port; a result that is not
    // positive means nothing could be bound.
    if (config.port == 0) {
        m_port = m_http->bind_to_any_port(config.host);
        if (m_port <= 0) {
            throw std::runtime_error("cannot listen on " + config.host);
        }
    } else {
        if (!m_http->bind_to_port(config.host, config.port)) {
            throw std::runtime_error("cannot listen on " + config.host + ":" + std::to_string(config.port) +
                                     " (is another server running there?)");
        }
        m_port = config.port;
    }
    m_context->publicUrl = origin();
    allowHosts();
    return m_port;
}

bool WordloomServer::run()
{
    // The purge lives exactly as long as listening. Its first run comes one interval after start,
    // and returning from run destroys it, which joins its thread. Failures are logged and caught,
    // so no exception escapes that thread, which would end the process.
    const PeriodicTask purge(kPurgeInterval, [this] {
        try {
            purgeExpiredRecords(*m_context);
        } catch (const std::exception &error) {
            std::cerr << "[wordloom-server] purging expired records failed: " << error.what() << std::endl;
        }
    });
    return m_http->listen_after_bind();
}

void WordloomServer::start()
{
    bind();
    m_thread = std::thread([this] { run(); });
    // Polls every millisecond so that start returns only once the server is running.
    while (!m_http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WordloomServer::stop()
{
    m_http->stop();
    // The thread is joinable only when start created it, so a server that was never started, or
    // was driven through run, needs no join.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string WordloomServer::answer(std::string_view request)
{
    // The raw request is answered as though it came from 127.0.0.1.
    return m_http->answer(request, "127.0.0.1");
}

std::string WordloomServer::origin() const
{
    const auto &config = m_context->config;
    if (!config.publicUrl.empty()) {
        return config.publicUrl;
    }
    const bool ipv6 = config.host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + config.host + "]" : config.host) + ":" + std::to_string(m_port);
}

} // namespace wordloom
