// Shortening a record's texts for its row: counted and cut in user-perceived characters, never inside one.
#include "support/qtprinters.h"
#include "ui/models/history/textpreview.h"

#include <gtest/gtest.h>

namespace {

// Appends piece times times; any count of zero or less returns an empty string.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(PreviewText, KeepsOrCutsByUserPerceivedCharacters)
{
    // Seven UTF-16 code units joined into one perceived character, per the case names below.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString flag = QStringLiteral("\U0001F1FA\U0001F1E6");
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
    // A letter and its combining accent count as one character, so 60 of them fit a limit of 60.
    const QString accented = QStringLiteral("e\u0301");
    const QString stacked = QStringLiteral("a\u0301\u0308\u0323");
    // Each case names itself for SCOPED_TRACE and pairs an input and a limit in perceived
    // characters with the exact expected row text.
    struct Case
    {
        const char *name;
        QString text;
        int limit;
        // Text at or under the limit comes back unchanged; over it, the first limit characters are
        // kept and "..." is appended.
        QString shown;
    };
    // Traced: 59 x's, a family and "yz" make 62 characters, and the family is the 60th, so it is
    // kept whole and "yz" becomes "..."; flag plus thumbs is two characters, so 31 pairs make 62
    // and 30 pairs fill 60.
    const QList<Case> cases = {
        {"empty", QString(), 60, QString()},
        {"exactly 60", repeated(QStringLiteral("a"), 60), 60, repeated(QStringLiteral("a"), 60)},
        {"61", repeated(QStringLiteral("a"), 61), 60, repeated(QStringLiteral("a"), 60) + QStringLiteral("...")},
        {"exactly 80", repeated(QStringLiteral("b"), 80), 80, repeated(QStringLiteral("b"), 80)},
        {"81", repeated(QStringLiteral("b"), 81), 80, repeated(QStringLiteral("b"), 80) + QStringLiteral("...")},
        {"60 emoji families (7 code units each) stay whole", repeated(family, 60), 60, repeated(family, 60)},
        {"a 61st family is cut after the 60th", repeated(family, 61), 60, repeated(family, 60) + QStringLiteral("...")},
        {"family straddling the limit", repeated(QStringLiteral("x"), 59) + family + QStringLiteral("yz"), 60,
         repeated(QStringLiteral("x"), 59) + family + QStringLiteral("...")},
        {"flags and skin tones", repeated(flag + thumbs, 31), 60, repeated(flag + thumbs, 30) + QStringLiteral("...")},
        {"combining marks stay with their letter", repeated(accented, 61), 60,
         repeated(accented, 60) + QStringLiteral("...")},
        {"several marks on one letter", repeated(QStringLiteral("c"), 59) + stacked + QStringLiteral("d"), 60,
         repeated(QStringLiteral("c"), 59) + stacked + QStringLiteral("...")},
        {"decomposed text of exactly 60", repeated(accented, 60), 60, repeated(accented, 60)},
        {"CR LF is one character", repeated(QStringLiteral("\r\n"), 61), 60,
         repeated(QStringLiteral("\r\n"), 60) + QStringLiteral("...")},
        {"astral letters", repeated(QStringLiteral("\U0001D400"), 61), 60,
         repeated(QStringLiteral("\U0001D400"), 60) + QStringLiteral("...")},
    };
    // Every case goes through previewText, and only its own limit differs.
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // CR LF pairs count as one character each, and characters above U+FFFF, such as the astral
        // letters, count as one even though they take two code units.
        EXPECT_EQ(previewText(each.text, each.limit), each.shown);
    }
}

} // namespace
