/*
 * Turns backend history and favourite items into the Record rows the screens show. Both kinds
 * share the common fields, and only the favourite mark is set differently.
 */
#include "ui/models/history/record.h"

#include "backend/wire/historyrecords.h"

namespace {

// What both kinds of record carry alike.
template <typename Item>
Record common(const Item &item)
{
    return {.id = item.id,
            .skillName = item.skillName,
            .date = item.formattedDate(),
            .inputText = item.inputText,
            .outputText = item.outputText,
            .tokensUsed = item.tokensUsed};
}

} // namespace

Record Record::fromHistory(const HistoryItem &item)
{
    Record record = common(item);
    // An item with no favourite mark counts as not favourited.
    record.favorited = item.isFavorited.value_or(false);
    return record;
}

Record Record::fromFavorite(const FavoriteItem &item)
{
    Record record = common(item);
    record.favorited = true;
    return record;
}
