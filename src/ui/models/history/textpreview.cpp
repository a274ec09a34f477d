#include "ui/models/history/textpreview.h"

#include <QTextBoundaryFinder>

QString previewText(const QString &text, int limit)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int counted = 0;
    qsizetype cut = 0;
    while (counted < limit) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0) {
            return text;
        }
        cut = next;
        ++counted;
    }
    // `limit` characters end at `cut`: the text is longer only when another one follows.
    if (cut >= text.size()) {
        return text;
    }
    return text.left(cut) + QStringLiteral("...");
}
