// Measures the history screen with fifty records: the time from the screen being made to its first frame on
// screen with the list drawn, split into the backend's answer (the first page over real HTTP from a private
// wordloom-server) and the rest (rows made, laid out and drawn). The screen is made in this process from the
// program's UI module and view model, in a window of the test session's X display with the renderer the program
// chooses; the first showing compiles the screen's QML, the later ones are a return to the tab.
//
// usage: history-bench [--showings N]   (N >= 10, default 30; runs inside tools/test-session on its own)
#include "backend/apiclient.h"
#include "backend/historyservice.h"
#include "child.h"
#include "fakes/fakeidentityclient.h"
#include "platform/linux/desktop/quickrenderer.h"
#include "platform/pasteboard.h"
#include "platform/qtnetwork/qnetworkhttptransport.h"
#include "runtime/qtscheduler.h"
#include "stats.h"
#include "support/serverorigin.h"
#include "testsession.h"
#include "ui/models/history/historyviewmodel.h"
#include "ui/uiengine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

const QString email = QStringLiteral("history-bench@example.com");
const QString password = QStringLiteral("history-bench-password");
constexpr int records = 50;

int parseShowings(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--showings") == 0) {
            return std::max(10, std::atoi(argv[i + 1]));
        }
    }
    return 30;
}

// The bench account's access token, after `records` improvements that fill its history.
std::string signInAndFillHistory(const QString &origin)
{
    httplib::Client client(origin.toStdString());
    const nlohmann::json credentials = {{"email", email.toStdString()}, {"password", password.toStdString()}};
    const httplib::Result session =
        client.Post("/auth/v1/token?grant_type=password", credentials.dump(), "application/json");
    if (!session || session->status != 200) {
        return {};
    }
    const std::string token = nlohmann::json::parse(session->body).value("access_token", "");
    const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    for (int n = 1; n <= records; ++n) {
        const nlohmann::json request = {
            {"text", "Write a short story about a lighthouse keeper who finds message number " + std::to_string(n)},
            {"auto_detect", true},
            {"stream", false}};
        const httplib::Result improved =
            client.Post("/api/v1/prompts/generate", headers, request.dump(), "application/json");
        if (!improved || improved->status != 200) {
            return {};
        }
    }
    return token;
}

// The history screen never copies here.
class NoPasteboard : public Pasteboard
{
public:
    qint64 changeCount() override { return 0; }
    QCoro::Task<bool> waitForChange(qint64, double) override { co_return false; }
    qint64 fetchCount() override { return 0; }
    QCoro::Task<bool> waitForFetch(qint64, double) override { co_return false; }
    QCoro::Task<std::optional<QString>> readString() override { co_return std::nullopt; }
    QCoro::Task<PasteboardContents> readContents() override { co_return PasteboardContents(); }
    void clearContents() override {}
    void setString(const QString &, bool) override {}
    void setContents(const PasteboardContents &) override {}
};

struct Showing
{
    double answerMs = 0;
    double firstFrameMs = 0;
};

// Makes the screen in a new window of `ui`'s engine and waits for the first frame that shows its list.
bool show(UiEngine &ui, HistoryViewModel &model, Showing &showing)
{
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    bool drawn = false;
    const QMetaObject::Connection answer = QObject::connect(&model, &RecordScreenModel::stateChanged, [&] {
        if (!answered && model.content() == RecordScreenModel::Content::List) {
            answered = true;
            showing.answerMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    });
    auto view = std::make_unique<QQuickView>(ui.engine(), nullptr);
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&] {
        if (answered && !drawn) {
            drawn = true;
            showing.firstFrameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    });
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}});
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(UiEngine::viewUrl(QStringLiteral("history/HistoryView")));
    view->show();
    const bool done = waitUntil([&] { return drawn; }, 10000);
    QObject::disconnect(answer);
    const qsizetype rows = model.items()->count();
    view.reset();
    pump(50);
    return done && rows == records;
}

} // namespace

int main(int argc, char **argv)
{
    reexecInsideTestSession(argc, argv);
    const int showings = parseShowings(argc, argv);
    chooseQuickRenderer();
    QGuiApplication app(argc, argv);

    qputenv("WORDLOOM_SEED_PASSWORD", password.toUtf8());
    Child server(QStringLiteral(WORDLOOM_SERVER_PATH),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), QStringLiteral(":memory:"),
                  QStringLiteral("--seed-user"), email, QStringLiteral("--initial-credits"), QString::number(records)});
    if (!server.waitForOutput("listening on")) {
        std::fprintf(stderr, "history-bench: wordloom-server did not start\n%s\n", server.output().constData());
        return 1;
    }
    const QString origin = announcedServerOrigin(server.output());
    const std::string token = signInAndFillHistory(origin);
    if (token.empty()) {
        std::fprintf(stderr, "history-bench: signing in or filling the history failed\n%s\n",
                     server.output().constData());
        return 1;
    }

    QtScheduler scheduler;
    QNetworkHttpTransport transport;
    FakeIdentityClient identity;
    APIClient api(origin, transport, identity);
    api.setAccessToken(QString::fromStdString(token));
    HistoryService history(api);
    NoPasteboard pasteboard;
    HistoryViewModel model(history, scheduler, pasteboard);
    UiEngine ui;

    Showing first;
    std::vector<double> answers;
    std::vector<double> frames;
    for (int showing = 0; showing <= showings; ++showing) {
        Showing measured;
        if (!show(ui, model, measured)) {
            std::fprintf(stderr, "history-bench: the list of %d records was not drawn\n", records);
            return 1;
        }
        if (showing == 0) {
            first = measured;
        } else {
            answers.push_back(measured.answerMs);
            frames.push_back(measured.firstFrameMs);
        }
    }
    const Summary answer = summarize(answers);
    const Summary frame = summarize(frames);
    std::printf("History screen with %d records (Xvfb, the program's renderer, %s)\n", records,
                qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default")).toUtf8().constData());
    std::printf("  first showing (its QML compiled): page answered %.1f ms, first frame with the list %.1f ms\n",
                first.answerMs, first.firstFrameMs);
    std::printf("  later showings (%zu), from the screen made:\n", frames.size());
    std::printf("  %s\n  %s\n  %s\n", tableHeader().c_str(), tableRow("page answered", answer).c_str(),
                tableRow("first frame with the list", frame).c_str());
    return 0;
}
