// What reaches the running instance's socket. The first byte picks the sender: any local process writing raw bytes
// (in as many pieces as the second byte says, up to eight, so a message may arrive in parts), or a later start of the
// program whose arguments are the rest split at NUL bytes. The running instance must take only whole lines of a
// finished message and only plain words as actions, and a later start's URLs and action must arrive exactly as it
// found them among its arguments.
#include "app/commandline.h"
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "platform/linux/singleinstancechannel.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>

namespace {

// Rounds of event processing that let both ends of a local socket act on what the other did.
constexpr int maximumRounds = 200;
// Rounds after the sender's end closed, in which the running instance's end notices.
constexpr int closingRounds = 2;

struct Channels
{
    QTemporaryDir directory;
    QString name = directory.filePath(QStringLiteral("instance.socket"));
    SingleInstanceChannel running{name};
    SingleInstanceChannel later{name};
    std::optional<QStringList> received;
    std::optional<QString> action;

    Channels()
    {
        if (!running.listen()) {
            std::abort();
        }
        QObject::connect(&running, &SingleInstanceChannel::urlsReceived, &running,
                         [this](const QStringList &urls) { received = urls; });
        QObject::connect(&running, &SingleInstanceChannel::actionReceived, &running,
                         [this](const QString &name) { action = name; });
    }
};

Channels *channels = nullptr;

void processEventsUntil(const std::function<bool()> &done)
{
    for (int round = 0; round < maximumRounds && !done(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void expect(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void sendRaw(const QByteArray &bytes, qsizetype pieces)
{
    const qsizetype pieceSize = std::max<qsizetype>(1, (bytes.size() + pieces - 1) / pieces);
    QLocalSocket sender;
    sender.connectToServer(channels->name);
    expect(sender.waitForConnected(1000));
    for (qsizetype offset = 0; offset < bytes.size() && sender.state() == QLocalSocket::ConnectedState;
         offset += pieceSize) {
        sender.write(bytes.mid(offset, pieceSize));
        sender.flush();
        QCoreApplication::processEvents();
    }
    sender.disconnectFromServer();
    processEventsUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; });
    int rounds = 0;
    processEventsUntil([&] { return rounds++ == closingRounds; });
    if (channels->received) {
        for (const QString &url : *channels->received) {
            expect(!url.isEmpty() && !url.contains(QLatin1Char('\n')));
        }
    }
    if (channels->action) {
        expect(SingleInstanceChannel::isActionName(*channels->action));
    }
}

void startLater(const QByteArray &bytes)
{
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0')) {
        arguments.append(QString::fromUtf8(argument));
    }
    const QStringList urls = SingleInstanceChannel::urlsFromArguments(arguments);
    const std::optional<QString> action = CommandLine::shortcutFor(arguments);
    // A start with an action but no URLs is not reported as a plain start again.
    const bool urlsExpected = !action || !urls.isEmpty();
    // The later start waits until the running instance has read its message: it runs on a thread of its own while
    // the running instance's events are processed here.
    std::future<bool> handedOff = std::async(
        std::launch::async, [&urls, &action] { return channels->later.handOff(urls, action.value_or(QString())); });
    while (handedOff.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    expect(handedOff.get());
    processEventsUntil([&] { return (!action || channels->action) && (!urlsExpected || channels->received); });
    expect(channels->action == action);
    expect(urlsExpected ? channels->received == urls : !channels->received);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    channels = new Channels;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool fromLaterStart = (input.takeByte() & 1) != 0;
    const qsizetype pieces = 1 + input.takeByte() % 8;
    channels->received.reset();
    channels->action.reset();
    if (fromLaterStart) {
        startLater(input.rest());
    } else {
        sendRaw(input.rest(), pieces);
    }
    return 0;
}
