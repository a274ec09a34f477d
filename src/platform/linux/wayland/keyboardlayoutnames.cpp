#include "platform/linux/wayland/keyboardlayoutnames.h"

#include <QFile>
#include <QHash>

namespace {

// A shell value as the configuration file writes it: bare, or in single or double quotes.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

QHash<QString, QString> assignments(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return values;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0) {
            continue;
        }
        values.insert(line.left(equals).trimmed(), unquoted(line.mid(equals + 1)));
    }
    return values;
}

} // namespace

KeyboardLayoutNames KeyboardLayoutNames::configured(const QProcessEnvironment &environment, const QString &defaultsFile)
{
    if (!environment.value(QStringLiteral("XKB_DEFAULT_LAYOUT")).isEmpty()) {
        return {environment.value(QStringLiteral("XKB_DEFAULT_MODEL")),
                environment.value(QStringLiteral("XKB_DEFAULT_LAYOUT")),
                environment.value(QStringLiteral("XKB_DEFAULT_VARIANT")),
                environment.value(QStringLiteral("XKB_DEFAULT_OPTIONS"))};
    }
    const QHash<QString, QString> file = assignments(defaultsFile);
    if (!file.value(QStringLiteral("XKBLAYOUT")).isEmpty()) {
        return {file.value(QStringLiteral("XKBMODEL")), file.value(QStringLiteral("XKBLAYOUT")),
                file.value(QStringLiteral("XKBVARIANT")), file.value(QStringLiteral("XKBOPTIONS"))};
    }
    return {{}, QStringLiteral("us"), {}, {}};
}
