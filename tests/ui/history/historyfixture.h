/*
 * Builds the JSON bodies that the history tests feed to a fake backend. record(n) makes the n-th
 * generation by cycling through five prompt kinds, and derives its id, tokens, time and favourite
 * flag from n. historyPage wraps records 1..count as a history page, and favoritesPage reshapes
 * the favourited ones among them into a favourites page. Both pages are built from the same
 * record(n), so a favourite's history_id matches the id of the history row it came from.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// Fifty past generations as the backend sends them, newest first: short and long prompts (some cut in their row),
// emoji and accented text, records with and without a skill, every third one a favourite.
namespace historyfixture {

using namespace Qt::StringLiterals;

// Kinds repeat every five records: n=1 and n=6 both take index 0, and n=4 takes index 3, the kind
// with no skill. The id is "h" plus n and tokens_used is 120+n, so the first row has 121. The day
// is 28-n/2 and the hour 8+n%12, both zero-padded: n=1 gives day 28 at hour 09, and n=50 gives day
// 03 at hour 10. A record is a favourite when n%3 is 1, which for 1..50 is 17 records.
inline QJsonObject record(int n)
{
    static const QStringList inputs = {
        QStringLiteral("Write a haiku about autumn rain"),
        QStringLiteral("Explain the difference between a mutex and a semaphore to a new engineer on the team, "
                       "with an example from a job queue"),
        QStringLiteral("Logo for a café called Crème Brûlée \u2615\uFE0F, minimal, warm colours"),
        QStringLiteral("Family trip plan \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 for three days in "
                       "Lisbon with museums, food and a day at the beach"),
        QStringLiteral("Refactor this function"),
    };
    static const QStringList outputs = {
        QStringLiteral("Compose a traditional 5-7-5 haiku about autumn rain, evoking sound and cold light."),
        QStringLiteral("You are a senior engineer mentoring a new colleague. Explain, in plain words, how a mutex "
                       "differs from a counting semaphore, then walk through a job queue where each is the right "
                       "tool. End with three common mistakes."),
        QStringLiteral("Minimal flat logo for the café \"Crème Brûlée\": a coffee cup with a caramelised top, warm "
                       "browns and cream, vector style, white background."),
        QStringLiteral("Plan a three-day family itinerary for Lisbon (two adults, two children): one museum a day, "
                       "local food for every meal, and a beach day at Cascais."),
        QStringLiteral("Refactor the following function for readability: extract helpers, name the magic numbers, "
                       "keep the behaviour identical, and explain each change briefly."),
    };
    static const QStringList skills = {QStringLiteral("Creative Writing"), QStringLiteral("Code"),
                                       QStringLiteral("Image Generation"), QString(), QStringLiteral("Code")};
    const int kind = (n - 1) % inputs.size();
    QJsonObject json{{u"id"_s, QStringLiteral("h%1").arg(n)},
                     {u"user_id"_s, u"u1"_s},
                     {u"input_text"_s, inputs.at(kind)},
                     {u"output_text"_s, outputs.at(kind)},
                     {u"tokens_used"_s, 120 + n},
                     {u"created_at"_s, QStringLiteral("2025-03-%1T%2:15:00Z")
                                           .arg(28 - n / 2, 2, 10, QLatin1Char('0'))
                                           .arg(8 + n % 12, 2, 10, QLatin1Char('0'))},
                     {u"is_favorited"_s, n % 3 == 1}};
    // Records of the kind with an empty skill get neither skill key. The slug is just the
    // lowercased name, so "Creative Writing" becomes "creative writing".
    if (!skills.at(kind).isEmpty()) {
        json.insert(QStringLiteral("skill_name"), skills.at(kind));
        json.insert(QStringLiteral("skill_slug"), skills.at(kind).toLower());
    }
    return json;
}

inline QByteArray historyPage(int count)
{
    QJsonArray records;
    for (int n = 1; n <= count; ++n) {
        records.append(record(n));
    }
    // limit and offset are fixed at 50 and 0 whatever count is, so historyPage(3) still reports a
    // limit of 50.
    return QJsonDocument(QJsonObject{{u"history"_s, records}, {u"limit"_s, 50}, {u"offset"_s, 0}}).toJson();
}

// The favourites of the page: its favourite records, marked a day after they were made.
inline QByteArray favoritesPage(int count)
{
    QJsonArray favorites;
    for (int n = 1; n <= count; ++n) {
        QJsonObject item = record(n);
        if (!item.value(QStringLiteral("is_favorited")).toBool()) {
            continue;
        }
        item.remove(QStringLiteral("is_favorited"));
        item.insert(QStringLiteral("history_id"), item.value(QStringLiteral("id")));
        item.insert(QStringLiteral("history_created_at"), item.value(QStringLiteral("created_at")));
        item.insert(QStringLiteral("id"), QStringLiteral("f%1").arg(n));
        favorites.append(item);
    }
    return QJsonDocument(QJsonObject{{u"favorites"_s, favorites},
                                     {u"total"_s, static_cast<qint64>(favorites.size())},
                                     {u"limit"_s, 50},
                                     {u"offset"_s, 0}})
        .toJson();
}

} // namespace historyfixture
