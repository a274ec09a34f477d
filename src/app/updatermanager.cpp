/*
 * Wraps the platform updater: it starts the updater once at construction, forwards user-requested
 * checks to it, and keeps a cached copy of its can-check flag that notifies listeners.
 */
#include "app/updatermanager.h"

#include "platform/updater.h"

#include <QPointer>

UpdaterManager::UpdaterManager(Updater &updaterController, QObject *parent)
    : QObject(parent)
    , m_updaterController(updaterController)
{
    m_updaterController.start();
    // The QPointer turns a callback that arrives after this manager is destroyed into a no-op.
    m_updaterController.observeCanCheckForUpdates([self = QPointer(this)](bool canCheck) {
        if (self) {
            self->setCanCheckForUpdates(canCheck);
        }
    });
}

void UpdaterManager::checkForUpdates()
{
    m_updaterController.checkForUpdates();
}

void UpdaterManager::setCanCheckForUpdates(bool canCheck)
{
    // Emitting only on a real change spares bound controls a redundant update when the updater
    // repeats the same value.
    if (m_canCheckForUpdates == canCheck) {
        return;
    }
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged();
}
