#pragma once

#include "platform/launchatlogin.h"

#include <QString>

// Start at login through the desktop's autostart folder (XDG Autostart): an entry
// `<config home>/autostart/lumora-prompt.desktop` that runs this executable. The entry's presence is the state.
class XdgAutostart : public LaunchAtLogin
{
public:
    static inline const QString entryName = QStringLiteral("lumora-prompt.desktop");

    // `configHome` is $XDG_CONFIG_HOME (or ~/.config); `executable` the absolute path the entry starts.
    XdgAutostart(QString configHome, QString executable);
    // $XDG_CONFIG_HOME, or ~/.config when it is not set.
    static QString userConfigHome();

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;

    QString entryPath() const;
    // The entry's text for `executable`, quoted as desktop entries require.
    static QByteArray entryText(const QString &executable);

private:
    QString m_configHome;
    QString m_executable;
};
