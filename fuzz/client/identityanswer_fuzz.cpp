// The identity service's answers as the identity client receives them: the first byte picks the operation (of a
// started client, with or without a stored session), the second the HTTP status, the rest is the body of every
// answer the operation gets. A session the answers install is
// then kept for a while on the manual clock, so its automatic renewal reads the same answers. Failing is allowed
// only with the program's own errors.
#include "auth/gotrue/gotrueclient.h"
#include "fakes/fakehttptransport.h"
#include "fakes/memorysessionstorage.h"
#include "fuzzinput.h"
#include "runtime/error.h"
#include "runtime/manualscheduler.h"
#include "support/runtask.h"

#include <QJsonDocument>

#include <array>
#include <functional>
#include <optional>

namespace {

// A signed-in client over a scripted transport, in-memory storage and the manual clock.
struct Rig
{
    FakeHttpTransport transport;
    MemorySessionStorage storage;
    ManualScheduler scheduler;
    GoTrueClient client{QUrl(QStringLiteral("https://project.identity.test")), QStringLiteral("anon-key"), transport,
                        storage, scheduler};

    qint64 now() const { return scheduler.now().toSecsSinceEpoch(); }

    // An access token whose `exp` claim is `lifetime` seconds away.
    QString accessToken(qint64 lifetime) const
    {
        const QByteArray payload = QJsonDocument(QJsonObject{{QStringLiteral("exp"), now() + lifetime}}).toJson();
        const auto encoded = [](const QByteArray &bytes) {
            return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        return encoded("{\"alg\":\"HS256\"}") + QLatin1Char('.') + encoded(payload) + QStringLiteral(".signature");
    }

    // Stores a session of `lifetime` seconds, as an earlier run of the program left it.
    void storeSession(qint64 lifetime)
    {
        const QJsonObject session{{QStringLiteral("access_token"), accessToken(lifetime)},
                                  {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                                  {QStringLiteral("expires_in"), lifetime},
                                  {QStringLiteral("expires_at"), now() + lifetime},
                                  {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}}}};
        storage.items.insert(client.sessionStorageKey(), QJsonDocument(session).toJson(QJsonDocument::Compact));
    }

    void storeVerifier() { storage.items.insert(client.verifierStorageKey(), QByteArrayLiteral("\"verifier-1\"")); }
};

template <typename T>
QCoro::Task<> ignoringResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using Operation = std::function<QCoro::Task<>(Rig &)>;
// An operation and the lifetime of the session stored before the client starts, if any.
struct Case
{
    std::optional<qint64> storedLifetime;
    Operation operation;
};
const QString email = QStringLiteral("ada@example.com");
const QUrl redirect(QStringLiteral("wordloom://auth/callback"));

const std::array<Case, 13> cases{
    Case{{}, [](Rig &rig) { return ignoringResult(rig.client.passwordSignIn(email, QStringLiteral("secret"))); }},
    Case{{},
         [](Rig &rig) {
             return ignoringResult(rig.client.createAccount(email, QStringLiteral("secret"), {}, redirect));
         }},
    Case{{},
         [](Rig &rig) {
             return ignoringResult(rig.client.verifyEmailCode(email, QStringLiteral("123456"), EmailOtpType::Email));
         }},
    Case{{},
         [](Rig &rig) {
             return ignoringResult(rig.client.verifyLinkToken(QStringLiteral("hash"), EmailOtpType::Signup));
         }},
    Case{{}, [](Rig &rig) { return rig.client.requestEmailCode(email, redirect, true); }},
    Case{{}, [](Rig &rig) { return rig.client.requestPasswordReset(email, redirect); }},
    Case{3600, [](Rig &rig) { return ignoringResult(rig.client.renewSession()); }},
    Case{{},
         [](Rig &rig) {
             return ignoringResult(rig.client.installSession(QStringLiteral("opaque"), QStringLiteral("r")));
         }},
    Case{
        {},
        [](Rig &rig) { return ignoringResult(rig.client.installSession(rig.accessToken(3600), QStringLiteral("r"))); }},
    Case{{},
         [](Rig &rig) {
             rig.storeVerifier();
             return ignoringResult(
                 rig.client.completeFromCallbackUrl(QUrl(QStringLiteral("wordloom://auth/callback?code=c"))));
         }},
    Case{{},
         [](Rig &rig) {
             return ignoringResult(rig.client.completeFromCallbackUrl(
                 QUrl(QStringLiteral("wordloom://auth/callback#access_token=a&refresh_token=r&expires_in=3600"))));
         }},
    Case{-60, [](Rig &rig) { return rig.client.signOutGlobally(); }},
    Case{3600, [](Rig &rig) { return rig.client.changePassword(QStringLiteral("new secret")); }},
};
constexpr std::array<int, 9> statuses{200, 201, 204, 400, 401, 403, 404, 422, 500};
// Every operation makes at most this many requests before the automatic renewal's.
constexpr int answersPerInput = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const Case &chosen = cases[input.choose(cases.size())];
    const int status = statuses[input.choose(statuses.size())];
    const QByteArray body = input.rest();

    Rig rig;
    for (int i = 0; i < answersPerInput; ++i) {
        rig.transport.reply(status, body);
    }
    if (chosen.storedLifetime) {
        rig.storeSession(*chosen.storedLifetime);
    }
    runTask(rig.client.start());
    try {
        runTask(chosen.operation(rig));
    } catch (const Error &expected) {
        expected.description();
    }
    // Two checks of the automatic renewal, which renews a session that is about to expire.
    rig.scheduler.advance(2 * SessionKeeper::refreshCheckIntervalSeconds);
    return 0;
}
