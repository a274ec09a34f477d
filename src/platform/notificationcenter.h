#pragma once

#include <QString>

#include <functional>
#include <map>

// Named notifications within the program: a sender posts a name, and every observer of that name runs, in the
// order they were added, on the calling thread. Main thread only.
class NotificationCenter
{
public:
    using Observer = std::function<void()>;

    // Returns a token that removes the observer again.
    quint64 addObserver(const QString &name, Observer observer);
    void removeObserver(quint64 token);
    void post(const QString &name);

private:
    struct Entry
    {
        QString name;
        Observer observer;
    };
    quint64 m_nextToken = 1;
    // Tokens grow, so a map ordered by token keeps the order of adding.
    std::map<quint64, Entry> m_observers;
};
