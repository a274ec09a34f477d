#include "app/feedupdater.h"

#include "app/updatefeed.h"
#include "platform/httptransport.h"
#include "platform/transporterror.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QPointer>

namespace {

QString unreachableReason(TransportError::Kind kind)
{
    switch (kind) {
    case TransportError::Kind::CannotConnect:
        return QStringLiteral("Could not connect to the update server. Check your internet connection and try again.");
    case TransportError::Kind::TimedOut:
        return QStringLiteral("The update server did not answer in time. Try again later.");
    case TransportError::Kind::Secure:
        return QStringLiteral("A secure connection to the update server could not be made.");
    case TransportError::Kind::Cancelled:
    case TransportError::Kind::Other:
        break;
    }
    return QStringLiteral("The update server could not be reached. Check your internet connection and try again.");
}

} // namespace

FeedUpdater::FeedUpdater(HttpTransport &transport, Scheduler &scheduler, QUrl feedUrl, QString currentVersion,
                         QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_scheduler(scheduler)
    , m_feedUrl(std::move(feedUrl))
    , m_currentVersion(std::move(currentVersion))
{}

FeedUpdater::~FeedUpdater() = default;

void FeedUpdater::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    notifyCanCheck();
    m_scheduler.post([self = QPointer(this)] {
        if (self) {
            self->beginCheck(false);
        }
    });
    // The timer belongs to this object and dies with it.
    m_dailyCheck = m_scheduler.every(checkInterval, [this] { beginCheck(false); });
}

bool FeedUpdater::canCheckForUpdates() const
{
    return m_started && m_state != State::Checking;
}

void FeedUpdater::observeCanCheckForUpdates(std::function<void(bool)> observer)
{
    observer(canCheckForUpdates());
    m_canCheckObservers.append(std::move(observer));
}

void FeedUpdater::checkForUpdates()
{
    beginCheck(true);
}

void FeedUpdater::beginCheck(bool userInitiated)
{
    if (userInitiated) {
        m_userIsWatching = true;
        Q_EMIT presentationRequested();
    }
    // A check that is already running answers this request too.
    if (m_state == State::Checking) {
        return;
    }
    m_userIsWatching = userInitiated;
    startDetached(runCheck(), QStringLiteral("Updater"), QStringLiteral("The update check"));
}

QCoro::Task<> FeedUpdater::runCheck()
{
    Log::line(u"Updater", QStringLiteral("Checking for updates (this is version %1)").arg(m_currentVersion));
    setResult({State::Checking, {}, {}, {}, {}});
    const QPointer<FeedUpdater> self(this);
    // The fetch touches nothing of this object, which may be gone when the answer arrives.
    QCoro::Task<Result> fetching = fetchResult(m_transport, m_feedUrl, m_currentVersion);
    Result result = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    const bool foundNewer = result.state == State::UpdateAvailable;
    setResult(std::move(result));
    // The window is already up when the user asked for this check.
    if (foundNewer && !m_userIsWatching) {
        Q_EMIT presentationRequested();
        Q_EMIT newerVersionFoundUnasked();
    }
}

QCoro::Task<FeedUpdater::Result> FeedUpdater::fetchResult(HttpTransport &transport, QUrl feedUrl,
                                                          QString currentVersion)
{
    HttpRequest request{std::move(feedUrl), "GET", {}, {}, requestTimeout};
    request.setHeader("Accept", "application/json");
    request.setHeader("Cache-Control", "no-cache");
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> sending = transport.send(std::move(request));
        response = co_await std::move(sending);
    } catch (const TransportError &failure) {
        Log::line(u"Updater", QStringLiteral("The update server was not reached: %1").arg(failure.description()));
        co_return Result{State::Failed, {}, {}, {}, unreachableReason(failure.kind())};
    }
    if (response.status != 200) {
        Log::line(u"Updater", QStringLiteral("The update server answered with status %1").arg(response.status));
        co_return Result{
            State::Failed,
            {},
            {},
            {},
            QStringLiteral("The update server had a problem (error %1). Try again later.").arg(response.status)};
    }
    co_return resultOf(response.body, currentVersion);
}

FeedUpdater::Result FeedUpdater::resultOf(const QByteArray &body, const QString &currentVersion)
{
    auto parsed = UpdateFeed::parse(body);
    if (const QString *problem = std::get_if<QString>(&parsed)) {
        Log::line(u"Updater", QStringLiteral("The update feed cannot be used: %1").arg(*problem));
        return {State::Failed,
                {},
                {},
                {},
                QStringLiteral("The update information from the server could not be read. Try again later.")};
    }
    UpdateFeed &feed = std::get<UpdateFeed>(parsed);
    const std::optional<VersionNumber> current = VersionNumber::parse(currentVersion);
    if (current && feed.version <= *current) {
        Log::line(u"Updater", QStringLiteral("Up to date (newest version %1)").arg(feed.versionText));
        return {State::UpToDate, {}, {}, {}, {}};
    }
    Log::line(u"Updater", QStringLiteral("Version %1 is available").arg(feed.versionText));
    return {State::UpdateAvailable, feed.versionText, feed.notes, feed.downloadUrl, {}};
}

void FeedUpdater::setResult(Result result)
{
    const bool couldCheck = canCheckForUpdates();
    m_state = result.state;
    m_availableVersion = std::move(result.availableVersion);
    m_releaseNotes = std::move(result.releaseNotes);
    m_downloadUrl = std::move(result.downloadUrl);
    m_failureReason = std::move(result.failureReason);
    Q_EMIT stateChanged();
    if (couldCheck != canCheckForUpdates()) {
        notifyCanCheck();
    }
}

void FeedUpdater::notifyCanCheck()
{
    const bool canCheck = canCheckForUpdates();
    for (const auto &observer : m_canCheckObservers) {
        observer(canCheck);
    }
}
