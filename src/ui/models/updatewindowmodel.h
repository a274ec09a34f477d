#pragma once

#include <QObject>
#include <QString>

class FeedUpdater;
class Workspace;

// What the update window shows for the updater's last or running check: a title, a sentence, the release notes of
// a newer version with its "Download" button, or the reason a check failed with "Try Again".
class UpdateWindowModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QString downloadProblem READ downloadProblem NOTIFY changed)

public:
    enum class Phase
    {
        Checking,
        UpToDate,
        UpdateAvailable,
        Failed,
    };
    Q_ENUM(Phase)

    static inline const QString windowTitle = QStringLiteral("Software Update");

    // Follows `updater` from now on; both collaborators must outlive this object.
    UpdateWindowModel(FeedUpdater &updater, Workspace &workspace, QObject *parent = nullptr);

    Phase phase() const;
    QString title() const;
    QString message() const;
    // The new version's notes; empty in every other phase.
    QString releaseNotes() const;
    // The system symbol beside the title once the check has answered; empty while it runs.
    QString symbol() const;
    bool showsProgress() const { return phase() == Phase::Checking; }
    bool canDownload() const { return phase() == Phase::UpdateAvailable; }
    bool canRetry() const { return phase() == Phase::Failed; }
    // Set when the browser could not be opened on the download page: the sentence says where to go instead.
    const QString &downloadProblem() const { return m_downloadProblem; }

    // Opens the new version's download page in the user's browser; the window closes when it opened.
    Q_INVOKABLE void download();
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // The window should close.
    void dismissed();

private:
    void onUpdaterChanged();

    FeedUpdater &m_updater;
    Workspace &m_workspace;
    QString m_downloadProblem;
};
