#pragma once

#include <QObject>

class Updater;

// Owns the self-update service for the life of the program: starts it when created and mirrors whether a check
// can start now, so the "Check for Updates" controls enable and disable themselves.
class UpdaterManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    explicit UpdaterManager(Updater &updaterController, QObject *parent = nullptr);

    Updater &updaterController() const { return m_updaterController; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

    // A check the user asked for, shown in the update window.
    Q_INVOKABLE void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged();

private:
    void setCanCheckForUpdates(bool canCheck);

    Updater &m_updaterController;
    bool m_canCheckForUpdates = false;
};
