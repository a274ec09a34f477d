/*
 * Builds JSON bodies shaped like the backend's answers (history records and pages, favourites,
 * deletions, errors) and runs the real HistoryService and APIClient over a FakeHttpTransport. A
 * test queues a reply with transport.reply before the call that sends the request; appearWith does
 * this for a screen's first load. It then reads back what was sent through methodOf, bodyOf and
 * requestLines, which index requests in the order they were sent. Members are built in declaration
 * order, so the scheduler, transport and identity come before the client, and the client comes
 * before history.
 */
#pragma once

#include "backend/apiclient.h"
#include "backend/historyservice.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "runtime/manualscheduler.h"
#include "ui/models/history/recordscreenmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// The backend of the history screens as their view models reach it: the real history service and client over a
// scripted transport, on a manual clock, with the clipboard they copy to.
struct HistoryBackend
{
    // The token is set once, up front, so the client already has one for every request a test
    // drives.
    HistoryBackend() { client.setAccessToken(QStringLiteral("token")); }

    // A history record "h<n>" as the backend sends it.
    static QJsonObject historyRecord(int n, bool favorited = false)
    {
        // Only n varies. For example, n=3 gives id "h3", input "prompt 3", output "improved prompt
        // 3" and tokens_used 13, while the user, timestamp and skill stay fixed.
        return {{u"id"_s, QStringLiteral("h%1").arg(n)},
                {u"user_id"_s, u"u1"_s},
                {u"input_text"_s, QStringLiteral("prompt %1").arg(n)},
                {u"output_text"_s, QStringLiteral("improved prompt %1").arg(n)},
                {u"tokens_used"_s, 10 + n},
                {u"created_at"_s, u"2025-03-01T10:00:00Z"_s},
                {u"skill_name"_s, u"Code"_s},
                {u"is_favorited"_s, favorited}};
    }

    // limit and offset are always 50 and 0, whatever the number of records.
    static QByteArray historyPage(const QJsonArray &records)
    {
        return QJsonDocument(QJsonObject{{u"history"_s, records}, {u"limit"_s, 50}, {u"offset"_s, 0}}).toJson();
    }

    // A page of the records h1..h<count>; those in `favorites` are marked.
    static QByteArray historyPage(int count, const QList<int> &favorites = {})
    {
        QJsonArray records;
        // Counts from 1 to count inclusive, so a count of 0 gives an empty page; numbers in
        // favorites outside that range mark nothing.
        for (int n = 1; n <= count; ++n) {
            records.append(historyRecord(n, favorites.contains(n)));
        }
        return historyPage(records);
    }

    // A favourites page of "f<n>" marking "h<n>" for each n.
    static QByteArray favoritesPage(const QList<int> &numbers)
    {
        // Each number gives one entry, so duplicates give duplicate entries. For example, {2, 5}
        // gives f2→h2 and f5→h5 with total 2, and tokens_used matches historyRecord's 10 + n.
        QJsonArray favorites;
        for (const int n : numbers) {
            favorites.append(QJsonObject{{u"id"_s, QStringLiteral("f%1").arg(n)},
                                         {u"user_id"_s, u"u1"_s},
                                         {u"history_id"_s, QStringLiteral("h%1").arg(n)},
                                         {u"created_at"_s, u"2025-03-02T10:00:00Z"_s},
                                         {u"input_text"_s, QStringLiteral("prompt %1").arg(n)},
                                         {u"output_text"_s, QStringLiteral("improved prompt %1").arg(n)},
                                         {u"tokens_used"_s, 10 + n}});
        }
        return QJsonDocument(QJsonObject{{u"favorites"_s, favorites},
                                         {u"total"_s, static_cast<qint64>(numbers.size())},
                                         {u"limit"_s, 50},
                                         {u"offset"_s, 0}})
            .toJson();
    }

    static QByteArray deleted(qint64 count)
    {
        return QJsonDocument(QJsonObject{{u"deleted_count"_s, count}, {u"message"_s, u"Deleted"_s}}).toJson();
    }

    // Unlike favoritesPage, the texts "i"/"o" and tokens_used 1 are fixed; only the ids follow n.
    static QByteArray favorite(int n)
    {
        return QJsonDocument(QJsonObject{{u"id"_s, QStringLiteral("f%1").arg(n)},
                                         {u"user_id"_s, u"u1"_s},
                                         {u"history_id"_s, QStringLiteral("h%1").arg(n)},
                                         {u"created_at"_s, u"2025-03-02T10:00:00Z"_s},
                                         {u"input_text"_s, u"i"_s},
                                         {u"output_text"_s, u"o"_s},
                                         {u"tokens_used"_s, 1}})
            .toJson();
    }

    static QByteArray failure(const char *detail)
    {
        // The detail is read as UTF-8 and sent under "detail".
        return QJsonDocument(QJsonObject{{u"detail"_s, QString::fromUtf8(detail)}}).toJson();
    }

    // The screen comes on and its first load is answered with `page`.
    void appearWith(RecordScreenModel &model, const QByteArray &page)
    {
        // The reply is queued before appear() so it is waiting when the load goes out.
        transport.reply(200, page);
        model.appear();
    }

    // The ids of the screen's rows, in order.
    static QStringList idsOf(const RecordScreenModel &model)
    {
        QStringList ids;
        for (const Record &record : model.items()->records()) {
            ids.append(record.id);
        }
        return ids;
    }

    // The index counts requests in the order they were sent, starting at 0, and must be below
    // requests().size().
    QByteArray methodOf(qsizetype index) const { return transport.requests().at(index).method; }
    QJsonObject bodyOf(qsizetype index) const
    {
        // A body that is not a JSON object, or is empty, gives an empty object.
        return QJsonDocument::fromJson(transport.requests().at(index).body).object();
    }
    // "METHOD /path?query" of every request so far.
    QStringList requestLines() const
    {
        QStringList lines;
        for (qsizetype i = 0; i < transport.requests().size(); ++i) {
            // The method bytes, a space, then pathOf(i), read as Latin-1.
            lines.append(QString::fromLatin1(methodOf(i) + ' ' + transport.pathOf(i)));
        }
        return lines;
    }

    ManualScheduler scheduler;
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient client{QStringLiteral("http://127.0.0.1:8765"), transport, identity};
    HistoryService history{client};
    // Takes the same manual scheduler, so clipboard work runs only when a test advances it.
    FakePasteboard pasteboard{scheduler};
};
