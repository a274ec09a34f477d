#include "platform/linux/singleinstancechannel.h"

#include "runtime/logger.h"

#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

const QString component = QStringLiteral("SingleInstanceChannel");

// The protocol: one encoded URL per line, and an empty line that ends the message. An action travels as a line of
// its own, "action NAME", before the URLs: the space keeps it from passing as a URL, so an instance that knows no
// actions skips it.
constexpr char separator = '\n';
constexpr QLatin1StringView actionPrefix("action ");
constexpr qsizetype maximumActionLength = 32;
// A message never needs this much; a peer that sends more is cut off.
constexpr qsizetype maximumMessageBytes = 1024 * 1024;
constexpr int connectMilliseconds = 1000;
// A running instance reads a message in its next turn of the event loop; one that takes longer is busy or stuck.
constexpr std::chrono::milliseconds handOffLimit{2000};

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

QString SingleInstanceChannel::defaultServerName()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/lumora-prompt.socket");
}

QStringList SingleInstanceChannel::urlsFromArguments(const QStringList &arguments)
{
    QStringList urls;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QStringLiteral("wordloom"), Qt::CaseInsensitive) == 0 &&
            !argument.contains(QLatin1Char(separator))) {
            urls.append(argument);
        }
    }
    return urls;
}

bool SingleInstanceChannel::isActionName(const QString &action)
{
    return !action.isEmpty() && action.size() <= maximumActionLength &&
           std::all_of(action.begin(), action.end(), [](QChar letter) {
               return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
           });
}

bool SingleInstanceChannel::listen()
{
    if (m_server.isListening()) {
        return true;
    }
    if (isServed()) {
        Log::line(component, QStringLiteral("Another instance is running"));
        return false;
    }
    // Nobody answers on the socket: whatever is left at its path belongs to an instance that is gone.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName)) {
        Log::line(component, QStringLiteral("Cannot listen for later starts: ") + m_server.errorString());
        return false;
    }
    return true;
}

bool SingleInstanceChannel::isListening() const
{
    return m_server.isListening();
}

bool SingleInstanceChannel::handOff(const QStringList &urls, const QString &action) const
{
    return handOff(m_serverName, urls, action) == InstanceHandOff::Outcome::Taken;
}

InstanceHandOff::Outcome SingleInstanceChannel::handOff(const QString &serverName, const QStringList &urls,
                                                        const QString &action)
{
    if (!action.isEmpty() && !isActionName(action)) {
        return InstanceHandOff::Outcome::NotTaken;
    }
    QByteArray message;
    if (!action.isEmpty()) {
        message += QByteArray(actionPrefix.data(), actionPrefix.size()) + action.toLatin1() + separator;
    }
    for (const QString &url : urls) {
        message += url.toUtf8() + separator;
    }
    message += separator;
    const InstanceHandOff::Outcome outcome = InstanceHandOff::deliver(
        QFile::encodeName(serverName).constData(),
        std::string_view(message.constData(), static_cast<std::size_t>(message.size())), handOffLimit);
    if (outcome == InstanceHandOff::Outcome::NotTaken) {
        Log::line(
            component,
            QStringLiteral("The running instance did not take the message within %1 ms").arg(handOffLimit.count()));
    } else if (outcome == InstanceHandOff::Outcome::Taken) {
        Log::line(component, action.isEmpty()
                                 ? QStringLiteral("Handed %1 URL(s) to the running instance").arg(urls.size())
                                 : QStringLiteral("Handed the %1 action and %2 URL(s) to the running instance")
                                       .arg(action)
                                       .arg(urls.size()));
    }
    return outcome;
}

bool SingleInstanceChannel::isServed() const
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    const bool served = probe.waitForConnected(connectMilliseconds);
    probe.abort();
    return served;
}

void SingleInstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived together with the connection.
        readMessage(socket);
    }
}

void SingleInstanceChannel::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > maximumMessageBytes) {
        Log::line(component, QStringLiteral("Dropped an oversized message from a later start"));
        socket->abort();
        return;
    }
    const QByteArray pending = socket->peek(socket->bytesAvailable());
    const qsizetype end = pending.indexOf(QByteArray(2, separator));
    const bool emptyMessage = pending.startsWith(separator);
    if (end < 0 && !emptyMessage) {
        return; // wait for the rest
    }
    const QByteArray message = socket->read(emptyMessage ? 1 : end + 2);
    // One message per connection: whatever follows it is not read.
    socket->disconnect(this);
    socket->disconnectFromServer();

    QString action;
    QStringList urls;
    for (const QByteArray &line : message.split(separator)) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(actionPrefix)) {
            const QString name = text.mid(actionPrefix.size());
            if (action.isEmpty() && isActionName(name)) {
                action = name;
            }
        } else if (!text.isEmpty() && QUrl(text, QUrl::StrictMode).isValid()) {
            urls.append(text);
        }
    }
    // The URLs carry sign-in tokens: only their number is logged.
    Log::line(component, action.isEmpty() ? QStringLiteral("A later start handed over %1 URL(s)").arg(urls.size())
                                          : QStringLiteral("A later start asked for the %1 action and handed over "
                                                           "%2 URL(s)")
                                                .arg(action)
                                                .arg(urls.size()));
    if (!action.isEmpty()) {
        Q_EMIT actionReceived(action);
    }
    if (action.isEmpty() || !urls.isEmpty()) {
        Q_EMIT urlsReceived(urls);
    }
}
