#pragma once

#include "platform/linux/instancehandoff.h"

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

// Keeps the program to one instance per user and brings the URLs of later starts (links of the program's scheme that
// the desktop opens with a new process) and their command-line action (such as the improve action a compositor's key
// binding runs) to the running one. The running instance listens on a local socket; a later start connects, writes
// its message, waits until the instance has read it, and exits.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceChannel(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // A socket in the user's runtime directory ($XDG_RUNTIME_DIR, else Qt's private per-user fallback).
    static QString defaultServerName();
    // The arguments that are URLs of the program's scheme, in any letter case, in their order, as written: the
    // receiver matches scheme and host exactly, which QUrl's lower-casing would hide.
    static QStringList urlsFromArguments(const QStringList &arguments);

    const QString &serverName() const { return m_serverName; }

    // Becomes the running instance. A socket left behind by an instance that ended without cleaning up is replaced.
    // False when another instance is listening already, or when the socket cannot be created.
    bool listen();
    bool isListening() const;

    // For a later start, before its event loop runs: hands `urls` (possibly none) and `action` (a word of letters, or
    // empty for none) to the running instance. False when no instance took them, or for an action that is not such a
    // word. Blocks for at most about two seconds.
    bool handOff(const QStringList &urls, const QString &action = {}) const;
    // The same for the instance listening at `serverName`, callable before any Qt application object exists; an
    // action that is not such a word is never sent (NotTaken).
    static InstanceHandOff::Outcome handOff(const QString &serverName, const QStringList &urls, const QString &action);
    // True for an action name the message can carry: 1 to 32 ASCII letters.
    static bool isActionName(const QString &action);

Q_SIGNALS:
    // A later start handed over its URLs; an empty list when it had neither URLs nor an action (the user only started
    // the program again).
    void urlsReceived(QStringList urls);
    // A later start asked for `action`; arrives before its URLs, which come only when there are some.
    void actionReceived(QString action);

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    bool isServed() const;

    QString m_serverName;
    QLocalServer m_server;
};
