// A link delivered to the running program, taken where the composition root sends it: to the provider sign-in that
// waits for its callback when it is that callback, else to the deep-link handling. Behind both are the real
// identity client, session manager and backend client over a transport that answers by path. The first byte picks
// how the services answer, whether a provider sign-in waits and whether a code verifier is stored; the rest is the
// text of the link.
#include "auth/authlinkpresenter.h"
#include "auth/deeplinkhandler.h"
#include "auth/gotrue/gotrueclient.h"
#include "auth/supabasemanager.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/memorysessionstorage.h"
#include "fuzzinput.h"
#include "platform/httptransport.h"
#include "platform/linux/browserwebauthsession.h"
#include "platform/transporterror.h"
#include "runtime/manualscheduler.h"
#include "runtime/tasks.h"
#include "support/runtask.h"

#include <QCoreApplication>

namespace {

enum class Answers
{
    Accepted,
    Refused,
    Failing,
    Unreachable,
};

const QByteArray sessionBody =
    R"({"access_token":"access-2","token_type":"bearer","expires_in":3600,"refresh_token":"refresh-2",)"
    R"("user":{"id":"u1","email":"ada@example.com"}})";
const QByteArray userBody = R"({"id":"u1","email":"ada@example.com"})";
const QByteArray profileBody = R"({"id":"u1","email":"ada@example.com","full_name":"Ada"})";
const QByteArray creditsBody =
    R"({"total_credits":100,"used_credits":0,"remaining_credits":100,"subscription_credits":0})";
const QByteArray refusalBody =
    R"({"code":403,"error_code":"otp_expired","msg":"Email link is invalid or has expired"})";

// Answers every service of the program by the request's path, all in the way `answers` says.
class ServicesTransport : public HttpTransport
{
public:
    explicit ServicesTransport(Answers answers)
        : m_answers(answers)
    {}

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        switch (m_answers) {
        case Answers::Unreachable:
            throw TransportError(TransportError::Kind::CannotConnect, QStringLiteral("unreachable"));
        case Answers::Refused:
            co_return HttpResponse{403, {}, refusalBody};
        case Answers::Failing:
            co_return HttpResponse{500, {}, "internal error"};
        case Answers::Accepted:
            break;
        }
        const QString path = request.url.path();
        if (path.endsWith(QStringLiteral("/token")) || path.endsWith(QStringLiteral("/verify"))) {
            co_return HttpResponse{200, {}, sessionBody};
        }
        if (path.endsWith(QStringLiteral("/user"))) {
            co_return HttpResponse{200, {}, userBody};
        }
        if (path.endsWith(QStringLiteral("/logout"))) {
            co_return HttpResponse{204, {}, {}};
        }
        if (path == QStringLiteral("/api/v1/profile")) {
            co_return HttpResponse{200, {}, profileBody};
        }
        if (path == QStringLiteral("/api/v1/usage/credits")) {
            co_return HttpResponse{200, {}, creditsBody};
        }
        co_return HttpResponse{404, {}, R"({"detail":"Not Found"})"};
    }

private:
    Answers m_answers;
};

// A sign-in outcome resumes its waiter from a Qt event, and the steps after it may post again.
constexpr int settlingRounds = 3;

class CountingPresenter : public AuthLinkPresenter
{
public:
    void presentAccountAfterAuthLink() override { ++presented; }
    int presented = 0;
};

// The session side of the program as the composition root wires it.
struct Program
{
    explicit Program(Answers answers)
        : transport(answers)
    {}

    ManualScheduler scheduler;
    AppState state{scheduler};
    ServicesTransport transport;
    MemorySessionStorage storage;
    GoTrueClient identity{QUrl(QStringLiteral("https://project.identity.test")), QStringLiteral("anon-key"), transport,
                          storage, scheduler};
    APIClient api{QStringLiteral("https://backend.test"), transport, identity};
    PromptService prompts{api, state};
    BrowserWebAuthSession webAuth{[](const QUrl &) { return true; }, scheduler};
    SupabaseManager manager{identity, api, state, prompts, webAuth};
    CountingPresenter presenter;
    DeepLinkHandler deepLinks{identity, manager, state, presenter};

    void open(const QString &url)
    {
        if (!webAuth.deliverCallback(QUrl(url))) {
            deepLinks.handleOpenUrls({url});
        }
        settle();
    }

    // Ends what still waits, so nothing runs on into the parts as they are taken down.
    void finish()
    {
        manager.cancelOAuthSignIn();
        settle();
        manager.stopAuthListener();
    }

    // Lets every step that follows on a Qt event (a provider sign-in's outcome) or on the clock's current moment
    // happen.
    void settle()
    {
        for (int round = 0; round < settlingRounds; ++round) {
            QCoreApplication::processEvents();
            scheduler.runPending();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t setup = input.takeByte();
    const auto answers = static_cast<Answers>(setup % 4);
    const bool signInWaits = (setup & 0x04) != 0;
    const bool verifierStored = (setup & 0x08) != 0;
    const QString url = QString::fromUtf8(input.rest());

    Program program(answers);
    program.manager.startAuthListener();
    runTask(program.identity.start());
    if (signInWaits) {
        startDetached(program.manager.signInWithOAuth(OAuthProviderType::Google), QStringLiteral("Fuzz"),
                      QStringLiteral("The provider sign-in"));
    }
    if (verifierStored) {
        program.storage.items.insert(program.identity.verifierStorageKey(), QByteArrayLiteral("\"verifier-1\""));
    }
    program.open(url);
    program.finish();
    return 0;
}
