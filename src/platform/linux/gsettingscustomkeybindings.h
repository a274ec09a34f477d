#pragma once

#include "platform/customkeybindings.h"

#include <QStringList>

// GNOME's custom shortcuts, written with the `gsettings` tool: each binding is a relocatable settings object at
// /org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/<id>/ with its name, command and binding, and
// its path joins the list of custom shortcuts GNOME's settings daemon reads. The tool runs without blocking the
// main loop, for at most toolTimeoutMs each time.
class GsettingsCustomKeyBindings : public CustomKeyBindings
{
public:
    static constexpr int toolTimeoutMs = 5000;

    // `tool` is the gsettings program (a name looked up in PATH, or a path).
    explicit GsettingsCustomKeyBindings(QString tool = QStringLiteral("gsettings"));

    QCoro::Task<std::optional<QString>> add(QList<Binding> bindings) override;

    // The paths in a gsettings array of strings as it prints one ("['/a/', '/b/']", "@as []"); none when the text is
    // not such an array.
    static std::optional<QStringList> parseStringArray(const QString &text);
    // `values` as a gsettings array of strings.
    static QString stringArray(const QStringList &values);
    // `value` as a gsettings string: in single quotes, with backslashes and single quotes escaped.
    static QString quoted(const QString &value);

private:
    // Runs the tool with `arguments`; its output, or none (with the reason in `failure`) when it failed.
    QCoro::Task<std::optional<QString>> run(QStringList arguments, QString &failure);

    QString m_tool;
};
