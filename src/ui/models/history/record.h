#pragma once

#include <QList>
#include <QString>

#include <optional>

struct FavoriteItem;
struct HistoryItem;

// One past generation as the history and favourites screens show it.
struct Record
{
    // The history record's id, or the favourite's own id on the favourites screen.
    QString id;
    std::optional<QString> skillName;
    // When it was made (a favourite: when it was marked), readable in the user's locale.
    QString date;
    QString inputText;
    QString outputText;
    qint64 tokensUsed = 0;
    // Marked as a favourite when it was loaded; an absent mark counts as not marked.
    bool favorited = false;

    static Record fromHistory(const HistoryItem &item);
    static Record fromFavorite(const FavoriteItem &item);
};

// The records of a backend page, in its order.
template <typename Item>
QList<Record> recordsOf(const QList<Item> &items, Record (*convert)(const Item &))
{
    QList<Record> records;
    records.reserve(items.size());
    for (const Item &item : items) {
        records.append(convert(item));
    }
    return records;
}
