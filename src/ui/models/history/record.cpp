#include "ui/models/history/record.h"

#include "backend/wire/historyrecords.h"

Record Record::fromHistory(const HistoryItem &item)
{
    return {.id = item.id,
            .skillName = item.skillName,
            .date = item.formattedDate(),
            .inputText = item.inputText,
            .outputText = item.outputText,
            .tokensUsed = item.tokensUsed,
            .favorited = item.isFavorited.value_or(false)};
}

Record Record::fromFavorite(const FavoriteItem &item)
{
    return {.id = item.id,
            .skillName = item.skillName,
            .date = item.formattedDate(),
            .inputText = item.inputText,
            .outputText = item.outputText,
            .tokensUsed = item.tokensUsed,
            .favorited = true};
}
