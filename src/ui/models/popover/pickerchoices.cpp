/*
 * Builds picker lists that always hold the current value and turns them into the maps that views
 * read.
 */
#include "ui/models/popover/pickerchoices.h"

#include <QVariantMap>

// The first matching entry wins. Example: offered {a, b} with current "c" gives {a, b, c titled
// unavailableTitle} and index 2. An empty offered list gives one entry at index 0.
PickerChoices PickerChoices::of(QList<PickerChoice> offered, const QString &current, const QString &unavailableTitle)
{
    PickerChoices choices{std::move(offered), -1};
    for (qsizetype i = 0; i < choices.entries.size(); ++i) {
        if (choices.entries.at(i).value == current) {
            choices.currentIndex = i;
            return choices;
        }
    }
    choices.entries.append({current, unavailableTitle});
    choices.currentIndex = choices.entries.size() - 1;
    return choices;
}

QVariantList PickerChoices::toVariantList() const
{
    QVariantList list;
    list.reserve(entries.size());
    for (const PickerChoice &entry : entries) {
        list.append(QVariantMap{{QStringLiteral("value"), entry.value}, {QStringLiteral("title"), entry.title}});
    }
    return list;
}
