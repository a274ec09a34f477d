#include "platform/linux/singleinstancechannel.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Two channels in one process stand for the running instance and a later start; the socket lives in a temporary
// directory of the test. A later start waits until the instance has read its message, so it hands off on a thread of
// its own while the running instance's events are processed here.
class SingleInstanceChannelTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    const QString name = directory.filePath(QStringLiteral("instance.socket"));
    SingleInstanceChannel running{name};
    SingleInstanceChannel later{name};

    std::future<bool> handOffMeanwhile(const QStringList &urls, const QString &action = {})
    {
        return std::async(std::launch::async, [this, urls, action] { return later.handOff(urls, action); });
    }

    QStringList handOffAndReceive(const QStringList &urls)
    {
        QSignalSpy received(&running, &SingleInstanceChannel::urlsReceived);
        std::future<bool> handedOff = handOffMeanwhile(urls);
        if (!received.wait(5000)) {
            ADD_FAILURE() << "the running instance received nothing";
            return {};
        }
        EXPECT_TRUE(handedOff.get());
        EXPECT_EQ(received.size(), 1);
        return received.takeFirst().at(0).toStringList();
    }
};

TEST_F(SingleInstanceChannelTest, LaterStartHandsItsUrlsToTheRunningInstance)
{
    ASSERT_TRUE(running.listen());
    const QStringList urls{
        QStringLiteral("wordloom://auth/callback?code=c0de&state=s#access_token=a.b.c&refresh_token=r%2Bx"),
        QStringLiteral("wordloom://auth/confirm?email=b%C3%BCrger%40example.com&next=a%26b"),
        QStringLiteral("WordLoom://Auth/confirm"),
    };
    EXPECT_EQ(handOffAndReceive(urls), urls);
    // The channel keeps listening for the next start.
    EXPECT_EQ(handOffAndReceive({urls.at(1)}), QStringList{urls.at(1)});
}

TEST_F(SingleInstanceChannelTest, StartWithoutUrlsIsReportedWithAnEmptyList)
{
    ASSERT_TRUE(running.listen());
    EXPECT_EQ(handOffAndReceive({}), QStringList{});
}

// What the running instance reports for a later start's URLs and action: the action alone, or the action and then
// the URLs, never the empty list of a plain start again.
TEST_F(SingleInstanceChannelTest, LaterStartHandsItsActionToTheRunningInstance)
{
    ASSERT_TRUE(running.listen());
    struct Row
    {
        QStringList urls;
        QString action;
    };
    const Row rows[] = {
        {{}, QStringLiteral("improveText")},
        {{QStringLiteral("wordloom://auth/confirm?x=1")}, QStringLiteral("voiceInput")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action.toStdString());
        QSignalSpy actions(&running, &SingleInstanceChannel::actionReceived);
        QSignalSpy urls(&running, &SingleInstanceChannel::urlsReceived);
        std::future<bool> handedOff = handOffMeanwhile(row.urls, row.action);
        ASSERT_TRUE(actions.wait(5000));
        EXPECT_TRUE(handedOff.get());
        EXPECT_EQ(actions.takeFirst().at(0).toString(), row.action);
        if (row.urls.isEmpty()) {
            EXPECT_FALSE(urls.wait(200)) << "a start with only an action is not a plain start again";
        } else {
            ASSERT_TRUE(!urls.isEmpty() || urls.wait(5000));
            EXPECT_EQ(urls.takeFirst().at(0).toStringList(), row.urls);
        }
    }
}

TEST_F(SingleInstanceChannelTest, ActionsThatAreNotPlainWordsAreNeitherSentNorTaken)
{
    ASSERT_TRUE(running.listen());
    for (const QString &action : {QStringLiteral("improve text"), QStringLiteral("a\nwordloom://x"),
                                  QStringLiteral("../x"), QString(40, u'a'), QStringLiteral("\u00e9")}) {
        SCOPED_TRACE(action.toStdString());
        EXPECT_FALSE(SingleInstanceChannel::isActionName(action));
        EXPECT_FALSE(later.handOff({}, action));
    }

    // Written by some other local program: a bad action line is dropped, the rest of the message stands.
    QSignalSpy actions(&running, &SingleInstanceChannel::actionReceived);
    QSignalSpy urls(&running, &SingleInstanceChannel::urlsReceived);
    QLocalSocket sender;
    sender.connectToServer(name);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write("action ../../x\naction \nwordloom://auth/confirm\n\n");
    ASSERT_TRUE(sender.waitForBytesWritten(5000));
    ASSERT_TRUE(urls.wait(5000));
    EXPECT_EQ(urls.takeFirst().at(0).toStringList(), QStringList{QStringLiteral("wordloom://auth/confirm")});
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SingleInstanceChannelTest, WithoutARunningInstanceNothingIsHandedOff)
{
    EXPECT_FALSE(later.handOff({QStringLiteral("wordloom://auth/callback")}));
}

TEST_F(SingleInstanceChannelTest, OnlyOneInstanceListens)
{
    ASSERT_TRUE(running.listen());
    EXPECT_FALSE(later.listen());
    EXPECT_FALSE(later.isListening());
    EXPECT_EQ(handOffAndReceive({}), QStringList{});
}

TEST_F(SingleInstanceChannelTest, SocketLeftBehindByAnEndedInstanceIsReplaced)
{
    // A socket file that nobody listens on, as a crashed instance leaves it.
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(leftover);
    ASSERT_TRUE(QFile::exists(name));

    EXPECT_FALSE(later.handOff({}));
    ASSERT_TRUE(running.listen());
    EXPECT_EQ(handOffAndReceive({}), QStringList{});
}

TEST(SingleInstanceChannelArguments, OnlyUrlsOfTheProgramsSchemeAreTaken)
{
    const QStringList arguments{
        QStringLiteral("/usr/bin/lumora-prompt"),
        QStringLiteral("wordloom://auth/callback#access_token=x"),
        QStringLiteral("https://example.com/"),
        QStringLiteral("WordLoom://auth/confirm"),
        QStringLiteral("--verbose"),
        QStringLiteral("wordloom"),
    };
    EXPECT_EQ(SingleInstanceChannel::urlsFromArguments(arguments),
              (QStringList{QStringLiteral("wordloom://auth/callback#access_token=x"),
                           QStringLiteral("WordLoom://auth/confirm")}));
}

TEST(SingleInstanceChannelName, DefaultSocketIsInTheUsersRuntimeDirectory)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        GTEST_SKIP() << "no XDG_RUNTIME_DIR";
    }
    EXPECT_TRUE(SingleInstanceChannel::defaultServerName().startsWith(QFile::decodeName(runtime) + u'/'));
}

} // namespace
