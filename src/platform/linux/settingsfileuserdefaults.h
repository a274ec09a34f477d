#pragma once

#include "platform/userdefaults.h"

#include <QSettings>

// The user's preferences in an INI file: by default the program's own, `$XDG_CONFIG_HOME/Wordloom/Lumora
// Prompt.conf`, which the recorded shortcuts share.
class SettingsFileUserDefaults : public UserDefaults
{
public:
    SettingsFileUserDefaults();
    explicit SettingsFileUserDefaults(const QString &filePath);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;

private:
    mutable QSettings m_settings;
};
