#pragma once

#include <QString>

// The start of `text` for a list row: the text itself when it has at most `limit` user-perceived characters
// (grapheme clusters: an emoji family, a letter with its combining marks, a CR LF pair each count once), else its
// first `limit` of them followed by "...". Never cuts inside a character.
QString previewText(const QString &text, int limit);
