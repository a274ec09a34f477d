#include "platform/notificationcenter.h"

#include <QList>

quint64 NotificationCenter::addObserver(const QString &name, Observer observer)
{
    const quint64 token = m_nextToken++;
    m_observers.emplace(token, Entry{name, std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(quint64 token)
{
    m_observers.erase(token);
}

void NotificationCenter::post(const QString &name)
{
    // An observer may add or remove observers: run the ones present now, each only while it is still there.
    QList<quint64> tokens;
    for (const auto &[token, entry] : m_observers) {
        if (entry.name == name) {
            tokens.append(token);
        }
    }
    for (const quint64 token : tokens) {
        const auto found = m_observers.find(token);
        if (found != m_observers.end()) {
            Observer observer = found->second.observer;
            observer();
        }
    }
}
