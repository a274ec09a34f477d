/*
 * Counts grapheme boundaries past the start: empty text gives 0, and "e" plus a combining accent
 * gives 1.
 */
#include "ui/models/settings/userperceivedlength.h"

#include <QTextBoundaryFinder>

int userPerceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}
