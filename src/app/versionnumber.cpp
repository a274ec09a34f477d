/*
 * Parses dotted version strings into unsigned 32-bit components and orders them numerically,
 * padding the shorter list with zeros.
 */
#include "app/versionnumber.h"

std::optional<VersionNumber> VersionNumber::parse(QStringView text)
{
    QList<quint32> components;
    // Every part must be non-empty, so "", "1..2" and "1.2." all yield nothing.
    for (const QStringView part : text.split(u'.')) {
        // Digits only: toUInt alone would also take signs and surrounding spaces.
        const bool digitsOnly =
            !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool fits = false;
        // A part that is not all digits skips toUInt and leaves fits false, so this one test
        // rejects both stray characters and overflow such as "4294967296".
        const quint32 component = digitsOnly ? part.toUInt(&fits) : 0;
        if (!fits) {
            return std::nullopt;
        }
        components.append(component);
    }
    return VersionNumber(std::move(components));
}

std::strong_ordering VersionNumber::operator<=>(const VersionNumber &other) const
{
    const qsizetype length = std::max(m_components.size(), other.m_components.size());
    for (qsizetype i = 0; i < length; ++i) {
        // value(i, 0) gives zero past the end: "1.2" against "1.2.1" reaches 0 versus 1 and
        // returns less.
        const quint32 mine = m_components.value(i, 0);
        const quint32 theirs = other.m_components.value(i, 0);
        if (mine != theirs) {
            return mine <=> theirs;
        }
    }
    return std::strong_ordering::equal;
}
