#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One entry of a drop-down picker: the value it selects and the text it shows.
struct PickerChoice
{
    QString value;
    QString title;

    bool operator==(const PickerChoice &) const = default;
};

// The entries a picker shows and which one is chosen. A chosen value that is not among the offered entries (a
// skill deleted since it was chosen) still shows, as one more entry at the end with `unavailableTitle`, so the
// picker never shows a blank or a wrong choice.
struct PickerChoices
{
    QList<PickerChoice> entries;
    qsizetype currentIndex = -1;

    static PickerChoices of(QList<PickerChoice> offered, const QString &current, const QString &unavailableTitle);

    // For views: a list of {value, title} maps.
    QVariantList toVariantList() const;
};
