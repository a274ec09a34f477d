/*
 * Drives the Qt network HTTP transport against a real cpp-httplib server on loopback, both through
 * its own send and through the backend client and prompt service built on it. Each test registers
 * routes on a LoopbackServer, starts its thread, then brings a coroutine to its end on the test
 * thread with runTask or failureOfType. The server's handlers run on the server thread and hand
 * what they saw back through captured locals, a promise or an atomic. The cases cover JSON round
 * trips, error statuses, multipart uploads, requests made while the caller's thread is blocked,
 * abandoned callers, idle and request timeouts, and refused connections.
 */
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakeidentityclient.h"
#include "platform/qtnetwork/qnetworkhttptransport.h"
#include "platform/transporterror.h"
#include "runtime/manualscheduler.h"
#include "support/taskoutcome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

// A real HTTP server on a random loopback port, served from its own thread for the life of the test.
class LoopbackServer
{
public:
    // Binding here picks a free loopback port and makes origin() usable before start(); the socket
    // already takes connections, which the silent-server test relies on without ever calling
    // start().
    LoopbackServer() { m_port = m_server.bind_to_any_port("127.0.0.1"); }
    // Stopping joins the listening thread; destroying a still-joinable std::thread would call
    // std::terminate.
    ~LoopbackServer() { stop(); }

    httplib::Server &routes() { return m_server; }
    void start()
    {
        // The socket already listens, so requests made before the thread accepts simply queue.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    void stop()
    {
        m_server.stop();
        // The check lets stop() run when start() was never called, and a second time from the
        // destructor after an explicit stop.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

class QNetworkHttpTransportTest : public ::testing::Test
{
protected:
    // The transport (and its pooled keep-alive connections) goes before the server, or stopping the server waits
    // for the idle connection to time out.
    LoopbackServer server;
    // Held by pointer so a test can swap in a transport built with other limits, as the
    // silent-server test does.
    std::unique_ptr<QNetworkHttpTransport> transport = std::make_unique<QNetworkHttpTransport>();
    FakeIdentityClient identity;
    ManualScheduler scheduler;
    // AppState takes the scheduler by reference, so the scheduler has to be declared, and thus
    // constructed, first.
    AppState state{scheduler};

    void TearDown() override { transport.reset(); }
};

TEST_F(QNetworkHttpTransportTest, JsonRoundTripThroughTheBackendClient)
{
    std::string seenAuthorization;
    std::string seenContentType;
    std::string seenBody;
    // The handler fills the captured strings before it answers, so they are complete once runTask
    // below has the response.
    server.routes().Post("/api/v1/prompts/generate", [&](const httplib::Request &request, httplib::Response &response) {
        seenAuthorization = request.get_header_value("Authorization");
        seenContentType = request.get_header_value("Content-Type");
        seenBody = request.body;
        response.set_content(R"({"original_text":"hi","improved_text":"Hello there","skill_used":"text",
                                 "skill_name":"Text","tokens_used":4,"credits_remaining":99})",
                             "application/json");
    });
    server.start();
    APIClient client(server.origin(), *transport, identity);
    client.setAccessToken(QStringLiteral("live-token"));
    PromptService prompts(client, state);

    // Both nullopt arguments leave their keys out of the request body, as the expected body below
    // shows.
    const PromptResponse response = runTask(prompts.generatePrompt(QStringLiteral("hi"), std::nullopt, std::nullopt));

    EXPECT_EQ(response.improvedText, QStringLiteral("Hello there"));
    EXPECT_EQ(seenAuthorization, "Bearer live-token");
    EXPECT_EQ(seenContentType, "application/json");
    // The expected body has its keys in alphabetical order, so the comparison depends on how the
    // client serialises the JSON.
    EXPECT_EQ(seenBody, R"({"auto_detect":true,"stream":false,"text":"hi"})");
}

TEST_F(QNetworkHttpTransportTest, ErrorStatusesArriveAsHttpAnswers)
{
    server.routes().Get("/missing", [](const httplib::Request &, httplib::Response &response) {
        response.status = 404;
        response.set_content(R"({"detail":"Skill not found"})", "application/json");
    });
    server.start();

    // A 404 comes back as an ordinary HttpResponse with its status and body, not as a failure of
    // the task; fields left out of the request keep their defaults.
    const HttpResponse response = runTask(
        transport->send(HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/missing")), .method = "GET"}));

    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, R"({"detail":"Skill not found"})");
}

TEST_F(QNetworkHttpTransportTest, UploadArrivesAsAMultipartFileField)
{
    std::string fileName;
    std::string fileBytes;
    std::string contentType;
    server.routes().Post("/api/v1/audio/transcribe", [&](const httplib::Request &request, httplib::Response &response) {
        const auto file = request.get_file_value("file");
        fileName = file.filename;
        fileBytes = file.content;
        contentType = file.content_type;
        response.set_content(R"({"text":"open the door","duration_seconds":2.5,"credits_remaining":7})",
                             "application/json");
    });
    server.start();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("voice_recording_ABC.m4a"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are compared one for one below, so all 70000 must arrive in the "file" field
    // unchanged.
    const QByteArray audio(70000, '\x7f');
    file.write(audio);
    file.close();
    APIClient client(server.origin(), *transport, identity);
    client.setAccessToken(QStringLiteral("t"));

    const TranscriptionResponse response =
        runTask(client.uploadAudio(QStringLiteral("/api/v1/audio/transcribe"), path));

    EXPECT_EQ(response.text, QStringLiteral("open the door"));
    EXPECT_EQ(fileName, "voice_recording_ABC.m4a");
    // The part's content type and file name follow from the uploaded path, whose last component is
    // kept as it is.
    EXPECT_EQ(contentType, "audio/m4a");
    EXPECT_EQ(fileBytes, audio.toStdString());
}

// A request with a body reaches the server while the caller's thread is busy (drawing the status panel, say), and
// its answer waits for the caller there.
TEST_F(QNetworkHttpTransportTest, PostReachesTheServerWhileTheCallersThreadIsBusy)
{
    std::promise<std::string> received;
    server.routes().Post("/echo", [&](const httplib::Request &request, httplib::Response &response) {
        // A promise accepts only one value, so a second request on this route would throw on the
        // server thread.
        received.set_value(request.body);
        response.set_content(request.body, "text/plain");
    });
    server.start();

    // The task is only created here and not awaited; the server must still see the body while this
    // thread blocks below.
    QCoro::Task<HttpResponse> sending = transport->send(
        HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/echo")), .method = "POST", .body = "draft"});
    std::future<std::string> arrival = received.get_future();
    // Blocks this thread without running its event loop.
    ASSERT_EQ(arrival.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(arrival.get(), "draft");

    // Awaiting it now collects the answer that has been waiting for this thread.
    const HttpResponse response = runTask(std::move(sending));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "draft");
}

// A caller that stopped waiting (its task destroyed) before the answer came: the late answer is dropped without harm
// and the transport goes on serving others.
TEST_F(QNetworkHttpTransportTest, AnswerForACallerThatStoppedWaitingIsDropped)
{
    // Atomic because the server thread increments it while this thread polls it.
    std::atomic<int> answered = 0;
    server.routes().Get("/slow", [&](const httplib::Request &, httplib::Response &response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        response.set_content("late", "text/plain");
        ++answered;
    });
    server.routes().Get("/fast", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("fast", "text/plain");
    });
    server.start();

    std::optional<QCoro::Task<HttpResponse>> abandoned =
        transport->send(HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/slow")), .method = "GET"});
    // Destroying the task is how the caller stops waiting, before the slow handler has answered.
    abandoned.reset();
    QElapsedTimer waited;
    waited.start();
    // Pumps events for up to five seconds until the slow handler has run.
    while (answered == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(answered, 1);
    // The late answer's delivery runs on this thread's event loop, with nobody waiting for it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);

    // A fresh request after the dropped answer shows the transport still serves other callers.
    const HttpResponse response =
        runTask(transport->send(HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/fast")), .method = "GET"}));
    EXPECT_EQ(response.body, "fast");
}

TEST_F(QNetworkHttpTransportTest, SilentServerFailsWithATimeoutOnceTheIdleLimitPasses)
{
    // Bound and listening, never served: connections are accepted and then nothing is ever answered.
    transport = std::make_unique<QNetworkHttpTransport>(HttpTransportLimits{.idleTimeoutSeconds = 0.3});

    // failureOfType yields the TransportError the task failed with, or nothing if it did not fail
    // that way, hence the ASSERT before error is dereferenced.
    const auto error = failureOfType<TransportError>(
        transport->send(HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/")), .method = "GET"}));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransportError::Kind::TimedOut);
}

TEST_F(QNetworkHttpTransportTest, RequestDeadlineEndsATrickleThatKeepsTheIdleTimerAlive)
{
    // One byte every 100 ms keeps restarting an idle timer, so only the request's own 0.5-second
    // timeoutSeconds can end it.
    server.routes().Get("/slow", [](const httplib::Request &, httplib::Response &response) {
        response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink &sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Returning the write result ends the provider once the client hangs up, letting the
            // server thread stop.
            return sink.write(".", 1);
        });
    });
    server.start();

    const auto error = failureOfType<TransportError>(transport->send(
        HttpRequest{.url = QUrl(server.origin() + QStringLiteral("/slow")), .method = "GET", .timeoutSeconds = 0.5}));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransportError::Kind::TimedOut);
}

TEST_F(QNetworkHttpTransportTest, RefusedConnectionPassesThroughTheClient)
{
    // Listening and closing again yields a loopback port that nothing listens on, so the connect
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    APIClient client(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), *transport, identity);
    client.setAccessToken(QStringLiteral("t"));

    // The client passes the refusal through as a TransportError of kind CannotConnect, with the
    // fixed description checked below.
    const auto error =
        failureOfType<TransportError>(client.requestVoid(QStringLiteral("/api/v1/skills/s"), HTTPMethod::Delete));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TransportError::Kind::CannotConnect);
    EXPECT_EQ(error->description(), QStringLiteral("Could not connect to the server."));
}

} // namespace
