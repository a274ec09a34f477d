#pragma once

#include "platform/userdefaults.h"

#include <QHash>

// Preferences held in memory. Two managers given the same instance see one store, as two runs see one file.
class MemoryUserDefaults : public UserDefaults
{
public:
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        m_values.insert(key, value);
        ++writeCount;
    }

    int writeCount = 0;

private:
    QHash<QString, QVariant> m_values;
};
