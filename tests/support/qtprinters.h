/*
 * GoogleTest picks these PrintTo overloads when an assertion on a Qt value fails, so the message
 * shows the text instead of raw bytes.
 */
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure messages for Qt's string types.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// Printed as WxH+X+Y: a 200 by 100 rect at (10, 20) gives 200x100+10+20.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}
