// The wordloom-server executable: flags, the ready line, a seeded account, persistence across restarts and a clean
// stop on SIGTERM and SIGINT.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// One run of the server binary with its standard output and error on pipes.
class ServerProcess
{
public:
    // Forks the child, which points its standard output and error at the write ends of two pipes,
    // sets the extra environment variables in its own environment only, and executes the server
    // binary. The parent keeps the read ends. A failing pipe throws before any fork.
    explicit ServerProcess(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<std::string, std::string>> &environment = {})
    {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            // The child needs only the write ends, which are now duplicated onto descriptors 1 and
            // 2.
            close(out[0]);
            close(err[0]);
            for (const auto &[name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            // argv[0] is the binary path, and the list ends with the null pointer that execv
            // requires. The const_cast only adapts to execv's signature.
            std::vector<char *> argv{const_cast<char *>(WORDLOOM_SERVER_BINARY)};
            for (const auto &argument : arguments) {
                argv.push_back(const_cast<char *>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(WORDLOOM_SERVER_BINARY, argv.data());
            // Reached only when execv fails. _exit ends the child with 127 without running the
            // test process's exit handlers or flushing its copied stdio buffers.
            _exit(127);
        }
        // The parent closes its copies of the write ends, so reads return end-of-file once the
        // child exits. Otherwise readLine would wait out its full timeout.
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    // A child that was never reaped is killed with SIGKILL and waited for, so no process or zombie
    // outlives the test. One already reaped by waitForExit is skipped, because its pid may already
    // belong to another process.
    ~ServerProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }

    // The next line on standard output, or "" after `seconds` without one.
    std::string readLine(int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (true) {
            if (const auto newline = m_buffer.find('\n'); newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd descriptor{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
                return {};
            }
            char chunk[512];
            const auto n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) {
                return {};
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The exit status after the process ends (within `seconds`), or -1.
    int waitForExit(int seconds = 20)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // Drains only what standard error already holds: poll with a zero timeout never waits. After
    // the child has exited, end-of-file makes read return 0 and ends the loop.
    std::string errorOutput()
    {
        std::string text;
        char chunk[512];
        pollfd descriptor{m_err, POLLIN, 0};
        while (poll(&descriptor, 1, 0) > 0) {
            const auto n = read(m_err, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }

    void signal(int number) { kill(m_pid, number); }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    // Set once waitpid has reaped the child, so the destructor does not signal or wait for it
    // again.
    bool m_exited = false;
    std::string m_buffer;
};

// Accepts only the exact loopback ready line, and the URL's port must equal the one in
// parentheses. Anything else records a non-fatal failure and returns 0, which the callers'
// ASSERT_GT then stops on.
int portFromReadyLine(const std::string &line)
{
    static const std::regex ready(R"(^wordloom-server listening on http://127\.0\.0\.1:(\d+) \(port (\d+)\)$)");
    std::smatch match;
    if (!std::regex_match(line, match, ready) || match[1] != match[2]) {
        ADD_FAILURE() << "not a ready line: \"" << line << "\"";
        return 0;
    }
    return std::stoi(match[1]);
}

class ServerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pid and the test name make the directory unique, so concurrent test runs and the
        // tests of one run do not share a database.
        directory =
            std::filesystem::temp_directory_path() / ("wordloom-process-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

} // namespace

// Seeds an account with the password taken from the environment, signs in and stops with SIGTERM.
// It then starts a second process on the same file using the "--flag=value" spellings. There the
// old access token must still verify and the refresh token must still work, and SIGINT must also
// end the process with status 0.
TEST_F(ServerProcessTest, SeededAccountSurvivesARestartAndSignalsStopCleanly)
{
    const std::string db = (directory / "wordloom.db").string();
    std::string accessToken;
    std::string refreshToken;
    {
        ServerProcess server({"--port", "0", "--db", db, "--seed-user", "demo@example.com", "--quiet"},
                             {{"WORDLOOM_SEED_PASSWORD", "demo-password"}});
        const int port = portFromReadyLine(server.readLine());
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        const auto signIn =
            client.Post("/auth/v1/token?grant_type=password",
                        R"({"email":"demo@example.com","password":"demo-password"})", "application/json");
        ASSERT_TRUE(signIn);
        ASSERT_EQ(signIn->status, 200) << signIn->body;
        const auto session = nlohmann::json::parse(signIn->body);
        accessToken = session["access_token"];
        refreshToken = session["refresh_token"];
        // Closing the client connection before the signal leaves no open request while the server
        // shuts down.
        client.stop();
        server.signal(SIGTERM);
        EXPECT_EQ(server.waitForExit(), 0) << server.errorOutput();
    }
    {
        ServerProcess server({"--port=0", "--db=" + db, "--quiet"});
        const int port = portFromReadyLine(server.readLine());
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        const auto profile = client.Get("/api/v1/profile", {{"Authorization", "Bearer " + accessToken}});
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->status, 200) << "the signing secret and the session must persist";
        EXPECT_EQ(nlohmann::json::parse(profile->body)["email"], "demo@example.com");
        const auto refreshed = client.Post("/auth/v1/token?grant_type=refresh_token",
                                           nlohmann::json{{"refresh_token", refreshToken}}.dump(), "application/json");
        ASSERT_TRUE(refreshed);
        EXPECT_EQ(refreshed->status, 200);
        client.stop();
        server.signal(SIGINT);
        EXPECT_EQ(server.waitForExit(), 0) << server.errorOutput();
    }
}

// Without --db, the database lands at XDG_DATA_HOME/wordloom-server/wordloom.db. Masking with
// perms::all drops the special bits before comparing with mode 0600 for the file and 0700 for the
// directory.
TEST_F(ServerProcessTest, DefaultDatabaseLivesUnderXdgDataHome)
{
    ServerProcess server({"--port", "0", "--quiet"}, {{"XDG_DATA_HOME", directory.string()}});
    ASSERT_GT(portFromReadyLine(server.readLine()), 0);
    const auto database = directory / "wordloom-server" / "wordloom.db";
    ASSERT_TRUE(std::filesystem::exists(database));
    // Accounts and secrets are readable by their owner only.
    EXPECT_EQ(std::filesystem::status(database).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(directory / "wordloom-server").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitForExit(), 0);
}

// Every case must exit with status 2 and print an error prefixed "wordloom-server:". Each case is
// prefixed with "--db :memory:" and given a seed password, so only the flag under test can cause
// the error. In the {"--db"} case, a second --db is then left without a value.
TEST_F(ServerProcessTest, BadFlagsExitWithAUsageError)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "http"},
        {"--port", "70000"},
        {"--confirm-email", "maybe"},
        {"--otp-length", "4"},
        {"--seed-user", "demo@example.com:password-on-the-command-line"},
        {"--frobnicate"},
        {"--db"},
        {"--seed-user", "not-an-email"},
        {"--host", "0.0.0.0"},
        {"--host", "192.0.2.7", "--dev"},
        {"--public", "--host", "0.0.0.0"},
        {"--public", "--dev", "--public-url", "https://prompts.example.org"},
        {"--public-url", "https://prompts.example.org"},
        {"--public", "--public-url", "https://user@prompts.example.org"},
        {"--public", "--public-url", "https://prompts.example.org/app"},
        {"--update-version", "latest"},
        {"--update-version", "1.2", "--update-url", "file:///tmp/lumora.deb"},
    };
    for (const auto &arguments : cases) {
        std::vector<std::string> withDb = arguments;
        withDb.insert(withDb.begin(), {"--db", ":memory:"});
        ServerProcess server(withDb, {{"WORDLOOM_SEED_PASSWORD", "seed-password"}});
        // The failure message names the first and last argument, which tells the cases apart.
        EXPECT_EQ(server.waitForExit(), 2) << arguments[0] << " " << arguments.back();
        EXPECT_NE(server.errorOutput().find("wordloom-server:"), std::string::npos) << arguments[0];
    }
}

// The blocker holds an ephemeral loopback port, so the server cannot listen there. That is a
// runtime failure (status 1 and "cannot listen"), not a usage error (status 2).
TEST_F(ServerProcessTest, PortInUseIsReportedAsAFailure)
{
    httplib::Server blocker;
    const int port = blocker.bind_to_any_port("127.0.0.1");
    ServerProcess server({"--port", std::to_string(port), "--db", ":memory:"});
    EXPECT_EQ(server.waitForExit(), 1);
    EXPECT_NE(server.errorOutput().find("cannot listen"), std::string::npos);
}

// Runs once without and once with --dev. The /dev/mailbox route answers only in development mode,
// and only then does standard error carry the development-mode warning.
TEST_F(ServerProcessTest, DevelopmentShortcutsNeedTheDevFlagWhichWarnsOfThem)
{
    for (const bool dev : {false, true}) {
        std::vector<std::string> arguments = {"--port", "0", "--db", ":memory:", "--quiet"};
        if (dev) {
            arguments.push_back("--dev");
        }
        ServerProcess server(arguments);
        const int port = portFromReadyLine(server.readLine());
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        const auto mailbox = client.Get("/dev/mailbox?email=ann%40example.com");
        ASSERT_TRUE(mailbox);
        EXPECT_EQ(mailbox->status, dev ? 200 : 404);
        client.stop();
        server.signal(SIGTERM);
        EXPECT_EQ(server.waitForExit(), 0);
        const std::string errors = server.errorOutput();
        EXPECT_EQ(errors.find("warning: development mode") != std::string::npos, dev) << errors;
    }
}

// An empty WORDLOOM_SEED_PASSWORD with --seed-user is a usage error, and the message names the
// variable.
TEST_F(ServerProcessTest, SeedPasswordComesFromTheEnvironment)
{
    ServerProcess server({"--port", "0", "--db", ":memory:", "--seed-user", "demo@example.com"},
                         {{"WORDLOOM_SEED_PASSWORD", ""}});
    EXPECT_EQ(server.waitForExit(), 2);
    EXPECT_NE(server.errorOutput().find("WORDLOOM_SEED_PASSWORD"), std::string::npos);
}

// In public mode, the ready line shows the public URL, whose trailing slash is dropped. Requests
// whose Host header differs from it get 421. An authorize request without a code challenge is
// refused with 400.
TEST_F(ServerProcessTest, PublicServerAdvertisesItsPublicOrigin)
{
    ServerProcess server({"--port", "0", "--db", ":memory:", "--quiet", "--public", "--host", "0.0.0.0", "--public-url",
                          "https://prompts.example.org/"});
    static const std::regex ready(R"(^wordloom-server listening on https://prompts\.example\.org \(port (\d+)\)$)");
    const std::string line = server.readLine();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, ready)) << line;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    const auto health = client.Get("/health", {{"Host", "prompts.example.org"}});
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto elsewhere = client.Get("/health", {{"Host", "attacker.example"}});
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 421);
    const auto authorize = client.Get("/auth/v1/authorize?provider=google&redirect_to=wordloom%3A%2F%2Fauth-callback",
                                      {{"Host", "prompts.example.org"}});
    ASSERT_TRUE(authorize);
    EXPECT_EQ(authorize->status, 400);
    client.stop();
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitForExit(), 0);
}
