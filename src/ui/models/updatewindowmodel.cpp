/*
 * Turns the updater's state into what the update window shows. Each property is computed from
 * phase() on read, and one changed signal, relayed from the updater, refreshes them all.
 * download() and dismiss() end with dismissed(), which closes the window.
 */
#include "ui/models/updatewindowmodel.h"

#include "app/feedupdater.h"
#include "platform/workspace.h"

UpdateWindowModel::UpdateWindowModel(FeedUpdater &updater, Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_workspace(workspace)
{
    connect(&m_updater, &FeedUpdater::stateChanged, this, &UpdateWindowModel::onUpdaterChanged);
}

UpdateWindowModel::Phase UpdateWindowModel::phase() const
{
    switch (m_updater.state()) {
    case FeedUpdater::State::UpToDate:
        return Phase::UpToDate;
    case FeedUpdater::State::UpdateAvailable:
        return Phase::UpdateAvailable;
    case FeedUpdater::State::Failed:
        return Phase::Failed;
    case FeedUpdater::State::Idle:
    case FeedUpdater::State::Checking:
        break;
    }
    // The window opens with a check the user asked for: before it has started, it is about to.
    return Phase::Checking;
}

QString UpdateWindowModel::title() const
{
    switch (phase()) {
    case Phase::Checking:
        return QStringLiteral("Checking for Updates…");
    case Phase::UpToDate:
        return QStringLiteral("You're up to date");
    case Phase::UpdateAvailable:
        return QStringLiteral("A new version of Lumora Prompt is available");
    case Phase::Failed:
        break;
    }
    // Reached by Failed, and by any phase the switch does not return for.
    return QStringLiteral("Update check failed");
}

QString UpdateWindowModel::message() const
{
    switch (phase()) {
    case Phase::Checking:
        return QStringLiteral("Looking for a newer version of Lumora Prompt.");
    case Phase::UpToDate:
        return QStringLiteral("Lumora Prompt %1 is the newest version available.").arg(m_updater.currentVersion());
    case Phase::UpdateAvailable:
        return QStringLiteral("Lumora Prompt %1 is available; you have %2.")
            .arg(m_updater.availableVersion(), m_updater.currentVersion());
    case Phase::Failed:
        break;
    }
    // The sentence is the failure's own reason, as the updater words it.
    return m_updater.failureReason();
}

QString UpdateWindowModel::releaseNotes() const
{
    return phase() == Phase::UpdateAvailable ? m_updater.releaseNotes() : QString();
}

QString UpdateWindowModel::symbol() const
{
    switch (phase()) {
    case Phase::Checking:
        return {};
    case Phase::UpToDate:
        return QStringLiteral("checkmark.circle.fill");
    case Phase::UpdateAvailable:
        return QStringLiteral("sparkles");
    case Phase::Failed:
        break;
    }
    return QStringLiteral("exclamationmark.triangle.fill");
}

void UpdateWindowModel::download()
{
    // Only UpdateAvailable has a download page; any other phase ignores the call.
    if (!canDownload()) {
        return;
    }
    const QUrl page = m_updater.downloadUrl();
    if (m_workspace.openUrl(page)) {
        // The browser has the page, so the window's job is done.
        Q_EMIT dismissed();
        return;
    }
    // RemoveUserInfo keeps any name or password in the URL out of the shown sentence.
    m_downloadProblem = QStringLiteral("The browser could not be opened. Download the new version from %1")
                            .arg(page.toDisplayString(QUrl::RemoveUserInfo));
    Q_EMIT changed();
}

void UpdateWindowModel::checkAgain()
{
    // The result arrives later through stateChanged, which refreshes the window.
    m_updater.checkForUpdates();
}

void UpdateWindowModel::dismiss()
{
    Q_EMIT dismissed();
}

void UpdateWindowModel::onUpdaterChanged()
{
    // A new updater state makes an earlier browser failure stale, so it is cleared before the
    // views re-read everything.
    m_downloadProblem.clear();
    Q_EMIT changed();
}
