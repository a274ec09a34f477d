/*
 * Scripts JSON answers for the history screens (history pages, favourite pages, one created
 * favourite, deletion counts and failures) and lets tests read back every request the transport
 * recorded. Members are declared in dependency order: the client takes the transport and identity,
 * the service takes the client, and the pasteboard takes the scheduler. Moving one above what it
 * uses would hand over a reference to an object not yet constructed. requestLines, methodOf and
 * bodyOf all index the transport's recorded requests, counting from the first one sent.
 */
#pragma once

#include "backend/apiclient.h"
#include "backend/historyservice.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "runtime/manualscheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The backend of the history screens as their view models reach it: the real history service and client over a
// scripted transport, on a manual clock, with the clipboard they copy to.
struct HistoryBackend
{
    // The client gets its access token at construction, before any fixture or test sends through
    // it.
    HistoryBackend() { client.setAccessToken(QStringLiteral("token")); }

    // A history record "h<n>" as the backend sends it.
    static QJsonObject historyRecord(int n, bool favorited = false)
    {
        // Every varying field follows n: n = 3 gives id "h3", input "prompt 3", output "improved
        // prompt 3" and tokens_used 13.
        return {{"id", QStringLiteral("h%1").arg(n)},
                {"user_id", "u1"},
                {"input_text", QStringLiteral("prompt %1").arg(n)},
                {"output_text", QStringLiteral("improved prompt %1").arg(n)},
                {"tokens_used", 10 + n},
                {"created_at", "2025-03-01T10:00:00Z"},
                {"skill_name", "Code"},
                {"is_favorited", favorited}};
    }

    static QByteArray historyPage(const QJsonArray &records)
    {
        // Limit and offset are fixed at 50 and 0 whatever the records hold, matching the first
        // page the screens ask for.
        return QJsonDocument(QJsonObject{{"history", records}, {"limit", 50}, {"offset", 0}}).toJson();
    }

    // A page of the records h1..h<count>; those in `favorites` are marked.
    static QByteArray historyPage(int count, const QList<int> &favorites = {})
    {
        QJsonArray records;
        // Numbering starts at 1, so a count of 0 yields an empty "history" array and favorites {2}
        // marks only h2.
        for (int n = 1; n <= count; ++n) {
            records.append(historyRecord(n, favorites.contains(n)));
        }
        return historyPage(records);
    }

    // A favourites page of "f<n>" marking "h<n>" for each n.
    static QByteArray favoritesPage(const QList<int> &numbers)
    {
        QJsonArray favorites;
        for (const int n : numbers) {
            favorites.append(QJsonObject{{"id", QStringLiteral("f%1").arg(n)},
                                         {"user_id", "u1"},
                                         {"history_id", QStringLiteral("h%1").arg(n)},
                                         {"created_at", "2025-03-02T10:00:00Z"},
                                         {"input_text", QStringLiteral("prompt %1").arg(n)},
                                         {"output_text", QStringLiteral("improved prompt %1").arg(n)},
                                         {"tokens_used", 10 + n}});
        }
        // total is the number of entries passed, so a number given twice is counted twice.
        return QJsonDocument(QJsonObject{{"favorites", favorites},
                                         {"total", static_cast<qint64>(numbers.size())},
                                         {"limit", 50},
                                         {"offset", 0}})
            .toJson();
    }

    // The count does not depend on any request's ids, so tests can tell whether a screen reports
    // the backend's number or its own.
    static QByteArray deleted(qint64 count)
    {
        return QJsonDocument(QJsonObject{{"deleted_count", count}, {"message", "Deleted"}}).toJson();
    }

    // Unlike favoritesPage, its texts and token count are placeholders rather than derived from n.
    static QByteArray favorite(int n)
    {
        return QJsonDocument(QJsonObject{{"id", QStringLiteral("f%1").arg(n)},
                                         {"user_id", "u1"},
                                         {"history_id", QStringLiteral("h%1").arg(n)},
                                         {"created_at", "2025-03-02T10:00:00Z"},
                                         {"input_text", "i"},
                                         {"output_text", "o"},
                                         {"tokens_used", 1}})
            .toJson();
    }

    static QByteArray failure(const char *detail)
    {
        return QJsonDocument(QJsonObject{{"detail", detail}}).toJson();
    }

    QByteArray methodOf(qsizetype index) const { return transport.requests().at(index).method; }
    QJsonObject bodyOf(qsizetype index) const
    {
        // A body that is not a JSON object parses to an empty object.
        return QJsonDocument::fromJson(transport.requests().at(index).body).object();
    }
    // "METHOD /path?query" of every request so far.
    QStringList requestLines() const
    {
        QStringList lines;
        for (qsizetype i = 0; i < transport.requests().size(); ++i) {
            // Method and path are joined with one space, e.g. "GET
            // /api/v1/favorites?limit=50&offset=0".
            lines.append(QString::fromLatin1(methodOf(i) + ' ' + transport.pathOf(i)));
        }
        return lines;
    }

    ManualScheduler scheduler;
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient client{QStringLiteral("http://127.0.0.1:8765"), transport, identity};
    HistoryService history{client};
    FakePasteboard pasteboard{scheduler};
};
