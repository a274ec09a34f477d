#pragma once

#include <QString>
#include <QVariant>

// The user's preferences, kept between runs: named values of simple types. Main thread only.
class UserDefaults
{
public:
    UserDefaults() = default;
    virtual ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The stored value, or an invalid QVariant when nothing is stored under `key`.
    virtual QVariant value(const QString &key) const = 0;
    // Stores `value` under `key`; it is on disk when this returns.
    virtual void setValue(const QString &key, const QVariant &value) = 0;

    // The stored flag; a missing key, or a value that is not a flag, reads as false.
    bool boolValue(const QString &key) const;
};
