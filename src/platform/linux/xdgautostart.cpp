/*
 * Keeps a desktop autostart entry for the executable in step with a switch. Enabling writes the
 * entry text, with the executable path quoted for the Exec key, into the autostart folder under
 * the config home; disabling deletes that file. isEnabled() only checks that the file exists, so
 * an entry written by hand also counts as enabled. Failures are logged and returned as false,
 * never thrown.
 */
#include "platform/linux/xdgautostart.h"

#include "runtime/logger.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An argument of a desktop entry's Exec key: in double quotes, with the characters the key reserves escaped.
QString quotedArgument(const QString &argument)
{
    QString quoted;
    for (const QChar character : argument) {
        // Inside double quotes only these four characters take a backslash. For a"b\c% the loop
        // yields a\"b\\c%, the replacements below turn that into a\\"b\\\\c%%, and the result is
        // that string wrapped in quotes.
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\') {
            quoted.append(u'\\');
        }
        quoted.append(character);
    }
    // The key's own escapes: a backslash is written twice once more, and a percent sign (a field code) twice.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

} // namespace

XdgAutostart::XdgAutostart(QString configHome, QString executable)
    : m_configHome(std::move(configHome))
    , m_executable(std::move(executable))
{}

QString XdgAutostart::userConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString XdgAutostart::entryPath() const
{
    return m_configHome + QStringLiteral("/autostart/") + entryName;
}

bool XdgAutostart::isEnabled()
{
    return QFile::exists(entryPath());
}

bool XdgAutostart::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        // A missing entry already means disabled, so only failing to remove an existing file is an
        // error.
        if (QFile::exists(path) && !QFile::remove(path)) {
            Log::line(u"LaunchAtLogin", QStringLiteral("Could not remove %1").arg(path));
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(path);
    // The checks short-circuit in order: the folder must exist before open(), and commit() runs
    // only after the whole text was written.
    if (!QDir().mkpath(m_configHome + QStringLiteral("/autostart")) || !file.open(QIODevice::WriteOnly) ||
        file.write(entryText(m_executable)) < 0 || !file.commit()) {
        Log::line(u"LaunchAtLogin", QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QByteArray XdgAutostart::entryText(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumora Prompt\n"
                          "Comment=Improve AI prompts from anywhere on the desktop\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedArgument(executable))
        .toUtf8();
}
