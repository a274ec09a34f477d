/*
 * Keeps one signed-in session in memory and in storage, and renews it through the API's refresh
 * grant. start restores the stored session, opens the event hub with it and arms a timer whose
 * checkExpiry launches background renewals; validSession and refresh renew on demand. refresh lets
 * only one request run at a time and parks later callers on a shared PendingRefresh, while
 * refreshCurrent does the token exchange itself. Every change to m_session bumps m_generation,
 * which a renewal compares after its await to learn whether the session it started from is still
 * kept. Each change is announced through publish, which pairs the event with the session current
 * at that moment.
 */
#include "auth/gotrue/sessionkeeper.h"

#include "auth/gotrue/gotrueapi.h"
#include "auth/gotrue/identityserviceerror.h"
#include "auth/gotrue/pendingrefresh.h"
#include "platform/sessionstorage.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

namespace {

const QString component = QStringLiteral("GoTrueClient");

} // namespace

SessionKeeper::SessionKeeper(GoTrueApi &api, SessionStorage &storage, Scheduler &scheduler, QString sessionKey,
                             QString verifierKey)
    : m_api(api)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_sessionKey(std::move(sessionKey))
    , m_verifierKey(std::move(verifierKey))
{}

SessionKeeper::~SessionKeeper() = default;

QCoro::Task<> SessionKeeper::start()
{
    // A second call returns at once, so the event hub is opened and the timer created only once.
    if (m_started) {
        co_return;
    }
    m_started = true;
    std::optional<QByteArray> stored;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = m_storage.retrieve(m_sessionKey);
        stored = co_await std::move(reading);
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Could not read the stored session: ") + describe(failure));
    }
    // When storage held nothing or the read failed, start goes on with no session.
    if (stored) {
        m_session = GoTrueSession::fromStored(*stored);
        if (!m_session) {
            Log::line(component, QStringLiteral("The stored session is unusable and is removed"));
            // removeStored only logs its failures, so an unusable stored entry cannot stop start.
            QCoro::Task<> removing = removeStored(QStringLiteral("the unusable session"));
            co_await std::move(removing);
        }
    }
    // The stored session goes out first, without waiting for the network; one about to expire is renewed right
    // after (a request refused meanwhile joins that renewal).
    m_events.open(currentAuthSession());
    m_refreshTimer = m_scheduler.every(refreshCheckIntervalSeconds, [this] { checkExpiry(); });
    // Uses the same margin as checkExpiry and validSession. Any failure is logged rather than
    // thrown, so start itself completes.
    if (m_session && m_session->secondsLeft(m_scheduler.now()) < refreshMarginSeconds) {
        try {
            QCoro::Task<GoTrueSession> refreshing = refresh();
            co_await std::move(refreshing);
        } catch (const std::exception &failure) {
            Log::line(component, QStringLiteral("Renewing the stored session failed: ") + describe(failure));
        }
    }
}

std::shared_ptr<AuthEventStream> SessionKeeper::subscribe()
{
    return m_events.subscribe(currentAuthSession());
}

std::optional<AuthSession> SessionKeeper::currentAuthSession() const
{
    if (!m_session) {
        return std::nullopt;
    }
    return m_session->toAuthSession();
}

void SessionKeeper::publish(AuthEvent event)
{
    m_events.publish({event, currentAuthSession()});
}

QCoro::Task<> SessionKeeper::adopt(GoTrueSession session, bool recovery)
{
    // Storage is written before memory, so if store throws, m_session, the generation and the
    // subscribers are all left unchanged.
    QCoro::Task<> storing = m_storage.store(m_sessionKey, session.toStored());
    co_await std::move(storing);
    m_session = std::move(session);
    ++m_generation;
    publish(AuthEvent::SignedIn);
    if (recovery) {
        publish(AuthEvent::PasswordRecovery);
    }
}

QCoro::Task<> SessionKeeper::updateUser(QString accessToken, QJsonObject user)
{
    // Comparing access tokens ties the user to the exact session the request was made with. A
    // refresh in the meantime also changes the token, so the update is dropped in that case too.
    if (!m_session || m_session->accessToken() != accessToken) {
        // Signed out or replaced meanwhile: the user belongs to a session that is no longer kept.
        co_return;
    }
    // The copy is stored first and only then made current, so a storage failure leaves the kept
    // session as it was.
    GoTrueSession updated = *m_session;
    updated.setUser(std::move(user));
    QCoro::Task<> storing = m_storage.store(m_sessionKey, updated.toStored());
    co_await std::move(storing);
    m_session = std::move(updated);
    ++m_generation;
    publish(AuthEvent::UserUpdated);
}

QCoro::Task<SessionKeeper::Ended> SessionKeeper::end()
{
    // The session leaves memory and the generation moves before any await, so a renewal in flight
    // sees the change and fails with sessionMissing instead of bringing the session back.
    Ended ended{std::exchange(m_session, std::nullopt), nullptr};
    ++m_generation;
    const QStringList keys{m_sessionKey, m_verifierKey};
    // Both keys are tried even after one fails; only the first failure is kept in Ended.
    for (const QString &key : keys) {
        try {
            QCoro::Task<> removing = m_storage.remove(key);
            co_await std::move(removing);
        } catch (...) {
            if (!ended.storageFailure) {
                ended.storageFailure = std::current_exception();
            }
        }
    }
    // SignedOut is announced whatever storage reported.
    publish(AuthEvent::SignedOut);
    co_return ended;
}

QCoro::Task<GoTrueSession> SessionKeeper::validSession()
{
    if (!m_session) {
        throw IdentityServiceError::sessionMissing();
    }
    // Example: with 300 seconds left, the current session is copied out as it is; with 90 left,
    // under the 120-second margin, it is renewed first.
    if (m_session->secondsLeft(m_scheduler.now()) >= refreshMarginSeconds) {
        co_return GoTrueSession(*m_session); // a copy: QCoro 0.8 moves from lvalues given to co_return
    }
    QCoro::Task<GoTrueSession> refreshing = refresh();
    co_return co_await std::move(refreshing);
}

QCoro::Task<GoTrueSession> SessionKeeper::refresh()
{
    if (const std::shared_ptr<PendingRefresh> joined = m_pendingRefresh) {
        // A caller that joins waits on the shared outcome and receives the same session, or the
        // same exception, as the caller that started the request.
        auto outcome = joined->outcome();
        GoTrueSession shared = co_await outcome;
        co_return shared;
    }
    const auto pending = std::make_shared<PendingRefresh>();
    // The slot is set before the first await, so callers that arrive while the request is out join
    // it and checkExpiry skips.
    m_pendingRefresh = pending;
    std::optional<GoTrueSession> session;
    try {
        QCoro::Task<GoTrueSession> refreshing = refreshCurrent();
        session = co_await std::move(refreshing);
    } catch (...) {
        // The slot is cleared before the joiners are woken, so a joiner that retries refresh
        // starts a new request instead of joining the failed one.
        m_pendingRefresh.reset();
        pending->fail(std::current_exception());
        throw;
    }
    m_pendingRefresh.reset();
    pending->succeed(*session);
    co_return *session;
}

QCoro::Task<GoTrueSession> SessionKeeper::refreshCurrent()
{
    if (!m_session) {
        throw IdentityServiceError::sessionMissing();
    }
    // The generation is read before the request goes out, so a sign-in, sign-out or other renewal
    // that completes meanwhile can be detected afterwards.
    const quint64 generation = m_generation;
    QJsonObject answer;
    std::exception_ptr refusal;
    try {
        QCoro::Task<QJsonObject> refreshing = m_api.refreshGrant(m_session->refreshToken());
        answer = co_await std::move(refreshing);
    } catch (const IdentityServiceError &error) {
        // Refused (used, revoked or unknown token): the session is over. Anything else may pass: keep it.
        if (!error.isRefusal() || generation != m_generation) {
            throw;
        }
        refusal = std::current_exception();
    }
    if (refusal) {
        // The refused session is dropped before the storage removal is awaited. The rethrown
        // refusal then reaches this caller and every joined caller, after SignedOut.
        m_session.reset();
        ++m_generation;
        QCoro::Task<> removing = removeStored(QStringLiteral("the refused session"));
        co_await std::move(removing);
        publish(AuthEvent::SignedOut);
        std::rethrow_exception(refusal);
    }
    if (generation != m_generation) {
        // Signed out or signed in again while the request was out: what is kept now wins.
        if (!m_session) {
            throw IdentityServiceError::sessionMissing();
        }
        co_return GoTrueSession(*m_session); // a copy: QCoro 0.8 moves from lvalues given to co_return
    }
    // A response missing either token or a positive lifetime becomes invalidResponse, and the old
    // session stays current.
    std::optional<GoTrueSession> session = GoTrueSession::fromTokenResponse(std::move(answer), m_scheduler.now());
    if (!session) {
        throw IdentityServiceError::invalidResponse();
    }
    // The old refresh token is spent: keep and announce the new session before storing it, so a storage failure
    // cannot leave the program with a dead token.
    m_session = session;
    ++m_generation;
    publish(AuthEvent::TokenRefreshed);
    try {
        QCoro::Task<> storing = m_storage.store(m_sessionKey, session->toStored());
        co_await std::move(storing);
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Could not store the renewed session: ") + describe(failure));
    }
    co_return *session;
}

// Removes the session and any code verifier from storage; failures are only logged.
QCoro::Task<> SessionKeeper::removeStored(QString context)
{
    const QStringList keys{m_sessionKey, m_verifierKey};
    for (const QString &key : keys) {
        try {
            QCoro::Task<> removing = m_storage.remove(key);
            co_await std::move(removing);
        } catch (const std::exception &failure) {
            Log::line(component,
                      QStringLiteral("Could not remove %1 from storage: %2").arg(context, describe(failure)));
        }
    }
}

void SessionKeeper::checkExpiry()
{
    // Does nothing when there is no session, when a renewal is already in flight, or when at least
    // refreshMarginSeconds are left.
    if (!m_session || m_pendingRefresh || m_session->secondsLeft(m_scheduler.now()) >= refreshMarginSeconds) {
        return;
    }
    startDetachedIgnoringFailure(refreshInBackground());
}

QCoro::Task<> SessionKeeper::refreshInBackground()
{
    // Failures are caught so the detached task ends quietly; a refusal has already ended the
    // session inside refreshCurrent.
    try {
        QCoro::Task<GoTrueSession> refreshing = refresh();
        co_await std::move(refreshing);
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Automatic session renewal failed: ") + describe(failure));
    }
}
