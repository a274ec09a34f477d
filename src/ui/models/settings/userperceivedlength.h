#pragma once

#include <QString>

// The number of characters of `text` as users see them (grapheme clusters): an accented letter made of two code
// points, or an emoji of several, counts once.
int userPerceivedLength(const QString &text);
