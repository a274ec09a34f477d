#include "platform/linux/settingsfileuserdefaults.h"

#include "runtime/logger.h"

SettingsFileUserDefaults::SettingsFileUserDefaults()
    : m_settings(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt"))
{}

SettingsFileUserDefaults::SettingsFileUserDefaults(const QString &filePath)
    : m_settings(filePath, QSettings::IniFormat)
{}

QVariant SettingsFileUserDefaults::value(const QString &key) const
{
    return m_settings.value(key);
}

void SettingsFileUserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // Written now, so a preference survives a crash or a kill right after it was made.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        Log::line(u"UserDefaults", QStringLiteral("Could not write \"%1\" to %2").arg(key, m_settings.fileName()));
    }
}
