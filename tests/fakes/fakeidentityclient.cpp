/*
 * Implements a scripted identity client for tests. Each operation first passes through record,
 * which appends "operation arg ..." to the call log and throws an IdentityServiceError when a
 * failure message is scripted for that operation. Otherwise the operation answers with a fixed or
 * configured session. Failures set by failNext are used once, while a renewSession failure stays
 * until renewSucceeds clears it. holdNext and releaseHeld park verifyEmailCode or
 * resendSignUpEmail on a one-shot queue until the test releases it, and emitEvent pushes to every
 * stream authEvents has handed out.
 */
#include "fakes/fakeidentityclient.h"

#include "runtime/error.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// An error whose description is exactly the scripted message, so tests compare against the text
// they passed to failNext or renewFails.
class IdentityServiceError : public Error
{
public:
    explicit IdentityServiceError(QString message)
        : m_message(std::move(message))
    {}
    QString description() const override { return m_message; }

private:
    QString m_message;
};

// The session answered by password, email-code, link-token and callback sign-ins.
const AuthSession signedInSession{QStringLiteral("access-1"), QStringLiteral("refresh-1")};

} // namespace

// Also clears any standing renewSession failure, so a test can switch from failing renewals back
// to succeeding ones.
void FakeIdentityClient::renewSucceeds(AuthSession renewed, std::function<void()> onRenewed)
{
    m_renewed = std::move(renewed);
    m_onRenewed = std::move(onRenewed);
    m_failures.remove(QStringLiteral("renewSession"));
}

// This failure is never consumed: record keeps the renewSession entry, so every later renewal
// throws until renewSucceeds.
void FakeIdentityClient::renewFails(QString message)
{
    m_failures.insert(QStringLiteral("renewSession"), std::move(message));
}

// The hash holds one message per operation, so a second call replaces the first instead of queuing
// another failure.
void FakeIdentityClient::failNext(const QString &operation, QString message)
{
    m_failures.insert(operation, std::move(message));
}

// Only one name is held at a time; the hold takes effect in waitIfHeld.
void FakeIdentityClient::holdNext(const QString &operation)
{
    m_heldOperation = operation;
}

void FakeIdentityClient::releaseHeld()
{
    // Exchanging to null first makes a repeated releaseHeld do nothing; pushing one value resumes
    // the waiter.
    if (const std::shared_ptr<AsyncQueue<bool>> held = std::exchange(m_held, nullptr)) {
        held->push(true);
    }
}

QCoro::Task<> FakeIdentityClient::waitIfHeld(QString operation)
{
    if (operation != m_heldOperation) {
        co_return;
    }
    // The name is cleared before waiting, so only the first call of the held operation waits.
    m_heldOperation.clear();
    const auto held = std::make_shared<AsyncQueue<bool>>();
    m_held = held;
    co_await held->next();
}

void FakeIdentityClient::record(const QString &operation, const QStringList &arguments)
{
    // The call is logged before any failure is thrown, so calls() lists failed attempts too; for
    // example, passwordSignIn("a@b", "pw") is logged as "passwordSignIn a@b pw".
    m_calls.append((QStringList{operation} + arguments).join(QLatin1Char(' ')));
    const auto failure = m_failures.constFind(operation);
    if (failure == m_failures.constEnd()) {
        return;
    }
    // Copied out before erase invalidates the iterator.
    const QString message = *failure;
    if (operation != QStringLiteral("renewSession")) {
        m_failures.erase(failure);
    }
    throw IdentityServiceError(message);
}

QCoro::Task<AuthSession> FakeIdentityClient::renewSession()
{
    // Counted before record, so renewCount includes renewals that throw.
    ++m_renewCount;
    record(QStringLiteral("renewSession"));
    // Runs after record, so a failing renewal never calls it.
    if (m_onRenewed) {
        m_onRenewed();
    }
    co_return AuthSession(m_renewed); // a copy: QCoro moves from an lvalue given to co_return
}

QCoro::Task<> FakeIdentityClient::signOutGlobally()
{
    ++m_signOutCount;
    record(QStringLiteral("signOutGlobally"));
    co_return;
}

QCoro::Task<std::optional<AuthSession>>
FakeIdentityClient::createAccount(QString email, QString password, std::optional<QJsonObject> metadata, QUrl redirect)
{
    // Metadata is logged as compact JSON so tests can match the exact string.
    const QString data = metadata ? QString::fromUtf8(QJsonDocument(*metadata).toJson(QJsonDocument::Compact))
                                  : QStringLiteral("no-metadata");
    record(QStringLiteral("createAccount"), {email, password, data, redirect.toString()});
    // A copy: QCoro moves from an lvalue given to co_return.
    co_return std::optional<AuthSession>(m_createdSession);
}

QCoro::Task<AuthSession> FakeIdentityClient::passwordSignIn(QString email, QString password)
{
    record(QStringLiteral("passwordSignIn"), {email, password});
    co_return signedInSession;
}

QCoro::Task<> FakeIdentityClient::requestEmailCode(QString email, QUrl redirect, bool createUser)
{
    record(QStringLiteral("requestEmailCode"),
           {email, redirect.toString(), createUser ? QStringLiteral("create") : QStringLiteral("no-create")});
    co_return;
}

QCoro::Task<std::optional<AuthSession>> FakeIdentityClient::verifyEmailCode(QString email, QString code,
                                                                            EmailOtpType type)
{
    // Waits before record, so a held call is logged, and fails if scripted, only after release.
    QCoro::Task<> waiting = waitIfHeld(QStringLiteral("verifyEmailCode"));
    co_await std::move(waiting);
    record(QStringLiteral("verifyEmailCode"), {email, code, emailOtpTypeName(type)});
    co_return signedInSession;
}

QCoro::Task<std::optional<AuthSession>> FakeIdentityClient::verifyLinkToken(QString tokenHash, EmailOtpType type)
{
    record(QStringLiteral("verifyLinkToken"), {tokenHash, emailOtpTypeName(type)});
    co_return signedInSession;
}

QCoro::Task<> FakeIdentityClient::resendSignUpEmail(QString email, QUrl redirect)
{
    QCoro::Task<> waiting = waitIfHeld(QStringLiteral("resendSignUpEmail"));
    co_await std::move(waiting);
    record(QStringLiteral("resendSignUpEmail"), {email, redirect.toString()});
    co_return;
}

QCoro::Task<> FakeIdentityClient::requestPasswordReset(QString email, QUrl redirect)
{
    record(QStringLiteral("requestPasswordReset"), {email, redirect.toString()});
    co_return;
}

QCoro::Task<> FakeIdentityClient::changePassword(QString newPassword)
{
    record(QStringLiteral("changePassword"), {newPassword});
    co_return;
}

QCoro::Task<AuthSession> FakeIdentityClient::installSession(QString accessToken, QString refreshToken)
{
    record(QStringLiteral("installSession"), {accessToken, refreshToken});
    // Echoes the given tokens rather than the fixed signed-in session.
    co_return AuthSession{accessToken, refreshToken};
}

QCoro::Task<AuthSession> FakeIdentityClient::completeFromCallbackUrl(QUrl callbackUrl)
{
    record(QStringLiteral("completeFromCallbackUrl"), {callbackUrl.toString()});
    co_return signedInSession;
}

QCoro::Task<QUrl> FakeIdentityClient::providerSignInUrl(SignInProvider provider, QUrl redirect)
{
    // Every provider other than Apple is logged and answered as google.
    const QString name = provider == SignInProvider::Apple ? QStringLiteral("apple") : QStringLiteral("google");
    record(QStringLiteral("providerSignInUrl"), {name, redirect.toString()});
    co_return QUrl(QStringLiteral("https://identity.test/authorize?provider=") + name);
}

std::shared_ptr<AuthEventStream> FakeIdentityClient::authEvents()
{
    auto stream = std::make_shared<AuthEventStream>();
    // Closed streams stay in the list, which is why subscriptionCount filters on isClosed.
    m_subscriptions.push_back(stream);
    return stream;
}

void FakeIdentityClient::emitEvent(AuthEvent event, std::optional<AuthSession> session)
{
    // Iterating a copy means a subscription added while events are pushed cannot invalidate the
    // loop.
    const auto subscriptions = m_subscriptions;
    for (const auto &stream : subscriptions) {
        stream->push(AuthStateChange{event, session});
    }
}

int FakeIdentityClient::subscriptionCount() const
{
    // For example, three subscriptions with one closed give 2.
    return static_cast<int>(
        std::count_if(m_subscriptions.begin(), m_subscriptions.end(), [](const auto &s) { return !s->isClosed(); }));
}
