#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

// A dotted version number such as "1.10.2". Components compare as numbers, and missing ones count as zero, so
// "1.2" and "1.2.0" are the same version.
class VersionNumber
{
public:
    // The version `text` spells, or nothing when it is not one or more non-negative numbers joined by dots.
    static std::optional<VersionNumber> parse(QStringView text);

    std::strong_ordering operator<=>(const VersionNumber &other) const;
    bool operator==(const VersionNumber &other) const { return (*this <=> other) == 0; }

private:
    explicit VersionNumber(QList<quint32> components)
        : m_components(std::move(components))
    {}

    QList<quint32> m_components;
};
