#include "platform/linux/secretservicekeychain.h"

#include "platform/linux/keychainlog.h"
#include "platform/linux/secretservicecall.h"
#include "platform/linux/secretserviceitems.h"
#include "platform/linux/serialworker.h"

#include <QCoroFuture>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

std::chrono::milliseconds toMilliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(SecretServiceLimits limits)
    : m_limits(limits)
    , m_worker(SerialWorker::create())
{}

SecretServiceKeychain::~SecretServiceKeychain() = default;

QCoro::Task<int> SecretServiceKeychain::add(QString service, QString account, QByteArray data)
{
    QCoro::Task<ReadResult> adding = perform(Operation::Add, std::move(service), std::move(account), std::move(data));
    const ReadResult result = co_await std::move(adding);
    co_return result.status;
}

QCoro::Task<int> SecretServiceKeychain::update(QString service, QString account, QByteArray data)
{
    QCoro::Task<ReadResult> updating =
        perform(Operation::Update, std::move(service), std::move(account), std::move(data));
    const ReadResult result = co_await std::move(updating);
    co_return result.status;
}

QCoro::Task<Keychain::ReadResult> SecretServiceKeychain::read(QString service, QString account)
{
    return perform(Operation::Read, std::move(service), std::move(account), {});
}

QCoro::Task<int> SecretServiceKeychain::remove(QString service, QString account)
{
    QCoro::Task<ReadResult> removing = perform(Operation::Remove, std::move(service), std::move(account), {});
    const ReadResult result = co_await std::move(removing);
    co_return result.status;
}

QCoro::Task<Keychain::ReadResult> SecretServiceKeychain::perform(Operation operation, QString service, QString account,
                                                                 QByteArray data)
{
    auto call = std::make_shared<SecretServiceCall>();
    QFuture<ReadResult> answer = call->answer();

    // One call at a time, in the order made: a call that the watchdog gave up on may still be talking to the
    // service, and what it does must land before what a later call does. A call given up on before its turn never
    // runs.
    m_worker->post([call, operation, service, account, data] {
        if (call->isSettled()) {
            return;
        }
        call->enterPhase(SecretServiceCall::Phase::Reply);
        SecretServiceItems items(*call);
        call->settle(items.run(operation, service, account, data));
    });

    // The watchdog gives each phase of the call its own limit: its turn (as long as the call before it may take),
    // a reply of the service, or an unlock prompt.
    const SecretServiceLimits limits = m_limits;
    const auto checkEvery = toMilliseconds(std::min(limits.replySeconds, limits.promptSeconds));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&watchdog, call, limits, checkEvery] {
        const SecretServiceCall::Phase phase = call->phase();
        const bool prompting = phase == SecretServiceCall::Phase::Prompt;
        const double limitSeconds = phase == SecretServiceCall::Phase::Queued
                                        ? limits.replySeconds + limits.promptSeconds
                                        : (prompting ? limits.promptSeconds : limits.replySeconds);
        const auto limit = toMilliseconds(limitSeconds);
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(call->timeInPhase());
        if (spent < limit) {
            // The phase may change meanwhile: look again within the shorter of the two limits.
            watchdog.start(std::min(limit - spent, checkEvery));
            return;
        }
        if (prompting) {
            logKeychain(QStringLiteral("Nobody answered the keychain prompt; dismissing it"));
            call->abandon(KeychainStatus::interactionNotAllowed);
        } else {
            logKeychain(QStringLiteral("The Secret Service did not answer in time"));
            call->abandon(KeychainStatus::notAvailable);
        }
    });
    watchdog.start(checkEvery);

    ReadResult result = co_await answer;
    co_return result;
}
