#pragma once

#include "platform/updater.h"
#include "runtime/scheduler.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class HttpTransport;

// Self-update through a JSON feed that names the newest release: checked at start, then once a day, and whenever
// the user asks. The result is published for the update window, which is asked to show itself when the user
// asked, or when any check finds a newer version.
class FeedUpdater : public QObject, public Updater
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY stateChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY stateChanged)
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY stateChanged)
    Q_PROPERTY(QString failureReason READ failureReason NOTIFY stateChanged)

public:
    enum class State
    {
        Idle,
        Checking,
        UpToDate,
        UpdateAvailable,
        Failed,
    };
    Q_ENUM(State)

    static constexpr double checkInterval = 24 * 60 * 60;
    static constexpr double requestTimeout = 30;

    FeedUpdater(HttpTransport &transport, Scheduler &scheduler, QUrl feedUrl, QString currentVersion,
                QObject *parent = nullptr);
    ~FeedUpdater() override;

    void start() override;
    bool canCheckForUpdates() const override;
    void observeCanCheckForUpdates(std::function<void(bool)> observer) override;
    void checkForUpdates() override;

    State state() const { return m_state; }
    const QString &currentVersion() const { return m_currentVersion; }
    // The newer version, its notes and download address while state is UpdateAvailable; empty otherwise.
    const QString &availableVersion() const { return m_availableVersion; }
    const QString &releaseNotes() const { return m_releaseNotes; }
    const QUrl &downloadUrl() const { return m_downloadUrl; }
    // Why the last check failed, in words for the user, while state is Failed.
    const QString &failureReason() const { return m_failureReason; }

Q_SIGNALS:
    void stateChanged();
    // The update window should come forward: the user asked for a check, or a check found a newer version.
    void presentationRequested();
    // A check the user did not ask for (a scheduled one) found a newer version.
    void newerVersionFoundUnasked();

private:
    struct Result
    {
        State state;
        QString availableVersion;
        QString releaseNotes;
        QUrl downloadUrl;
        QString failureReason;
    };

    void beginCheck(bool userInitiated);
    QCoro::Task<> runCheck();
    static QCoro::Task<Result> fetchResult(HttpTransport &transport, QUrl feedUrl, QString currentVersion);
    static Result resultOf(const QByteArray &body, const QString &currentVersion);
    void setResult(Result result);
    void notifyCanCheck();

    HttpTransport &m_transport;
    Scheduler &m_scheduler;
    const QUrl m_feedUrl;
    const QString m_currentVersion;
    bool m_started = false;
    // The user asked for the running or last check, and sees its result in the update window.
    bool m_userIsWatching = false;
    State m_state = State::Idle;
    QString m_availableVersion;
    QString m_releaseNotes;
    QUrl m_downloadUrl;
    QString m_failureReason;
    QList<std::function<void(bool)>> m_canCheckObservers;
    std::unique_ptr<RepeatingTimer> m_dailyCheck;
};
