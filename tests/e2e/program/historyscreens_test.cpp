// The history and favourites screens of the whole program against its server, driven over the accessibility bus
// as a user with a screen reader does: a generation appears in History; starring it lists it in Favorites; removing
// it there unmarks it; deleting it from History, and clearing everything after the question, empty the history on
// the server too.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

const QString programTitle = QStringLiteral("Lumora Prompt");

// The server's own view of the account, over its HTTP API.
class Backend
{
public:
    explicit Backend(const ProgramSession &session)
        : m_session(session)
    {}

    bool signIn()
    {
        const QJsonObject answer = call("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                        {{QStringLiteral("email"), m_session.account().email},
                                         {QStringLiteral("password"), m_session.account().password}});
        m_token = answer.value(QStringLiteral("access_token")).toString();
        return !m_token.isEmpty();
    }

    // One improvement, which the server records in the history.
    bool improve(const QString &text)
    {
        const QJsonObject answer = call("POST", QStringLiteral("/api/v1/prompts/generate"),
                                        {{QStringLiteral("text"), text}, {QStringLiteral("auto_detect"), true}});
        return answer.contains(QStringLiteral("improved_text"));
    }

    qsizetype historyCount()
    {
        return call("GET", QStringLiteral("/api/v1/usage/history?limit=50&offset=0"))
            .value(QStringLiteral("history"))
            .toArray()
            .size();
    }

    qint64 favoritesCount()
    {
        return call("GET", QStringLiteral("/api/v1/favorites?limit=50&offset=0"))
            .value(QStringLiteral("total"))
            .toInteger(-1);
    }

private:
    QJsonObject call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request(QUrl(m_session.origin() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!m_token.isEmpty()) {
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        }
        const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson();
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, payload);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << method.constData() << ' ' << path.toStdString();
        reply->deleteLater();
        return answer;
    }

    const ProgramSession &m_session;
    QNetworkAccessManager m_network;
    QString m_token;
};

class HistoryScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.signIn());
        ASSERT_TRUE(backend.signIn());
        program = session.startProgram();
    }

    void openPopover()
    {
        ASSERT_TRUE(session.runProgramAgain({}));
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(programTitle).isEmpty(); }, 5000))
            << program->output().constData();
    }

    // Waits for a control named `name` of the program; false when it did not appear.
    bool appears(const QString &name, int milliseconds = 10000)
    {
        return waitForAccessibleControl(name, milliseconds, program->pid()).has_value();
    }

    bool press(const QString &name) { return appears(name) && pressAccessibleControl(name, program->pid()); }

    ProgramSession session;
    Backend backend{session};
    std::unique_ptr<Child> program;
};

TEST_F(HistoryScreens, AGenerationIsStarredUnstarredDeletedAndTheHistoryCleared)
{
    const QString prompt = QStringLiteral("Write a haiku about autumn rain");
    ASSERT_TRUE(backend.improve(prompt));
    openPopover();

    // It appears in History, not yet a favourite.
    ASSERT_TRUE(press(QStringLiteral("History"))) << program->output().constData();
    ASSERT_TRUE(appears(prompt)) << program->output().constData();
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls(program->pid())).join(u'\n').toStdString(), "");

    // Starred, it is listed in Favorites.
    ASSERT_TRUE(press(QStringLiteral("Save")));
    ASSERT_TRUE(appears(QStringLiteral("Saved"))) << program->output().constData();
    EXPECT_TRUE(appears(QStringLiteral("Added to favorites")));
    EXPECT_EQ(backend.favoritesCount(), 1);
    ASSERT_TRUE(press(QStringLiteral("Favorites")));
    ASSERT_TRUE(appears(prompt)) << program->output().constData();

    // Removed there, it shows as not starred in History.
    ASSERT_TRUE(press(QStringLiteral("Remove")));
    ASSERT_TRUE(appears(QStringLiteral("No favorites yet"))) << program->output().constData();
    EXPECT_EQ(backend.favoritesCount(), 0);
    ASSERT_TRUE(press(QStringLiteral("History")));
    ASSERT_TRUE(appears(QStringLiteral("Save"))) << program->output().constData();

    // Deleted after the question.
    ASSERT_TRUE(press(QStringLiteral("Delete Item")));
    ASSERT_TRUE(appears(QStringLiteral("Are you sure you want to delete this history item?")));
    ASSERT_TRUE(press(QStringLiteral("Delete")));
    ASSERT_TRUE(appears(QStringLiteral("No history yet"))) << program->output().constData();
    EXPECT_EQ(backend.historyCount(), 0);

    // Two more, then everything cleared: the question's default button is Cancel, so the keyboard moves on first.
    ASSERT_TRUE(backend.improve(QStringLiteral("Explain recursion to a child")));
    ASSERT_TRUE(backend.improve(QStringLiteral("Logo for a bakery")));
    ASSERT_TRUE(press(QStringLiteral("Favorites")));
    ASSERT_TRUE(press(QStringLiteral("History")));
    ASSERT_TRUE(appears(QStringLiteral("Logo for a bakery"))) << program->output().constData();
    ASSERT_TRUE(press(QStringLiteral("Clear All")));
    ASSERT_TRUE(
        appears(QStringLiteral("Are you sure you want to delete all 2 history items? This action cannot be undone.")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(appears(QStringLiteral("2 items cleared"))) << program->output().constData();
    EXPECT_TRUE(appears(QStringLiteral("No history yet")));
    EXPECT_EQ(backend.historyCount(), 0);
}

} // namespace
