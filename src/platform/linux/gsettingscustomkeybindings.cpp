/*
 * Adds custom keyboard shortcuts to GNOME by running the gsettings tool. add() reads the list of
 * custom shortcut paths, writes each binding's three keys into its own settings object, then
 * writes the list back with any new paths appended. Every tool call goes through run(), which
 * awaits the process without blocking the event loop and reports a failure reason by reference.
 * The static helpers convert between the string arrays gsettings prints and QStringList. add()
 * yields none on success, or a message for the user after logging the detail.
 */
#include "platform/linux/gsettingscustomkeybindings.h"

#include "runtime/logger.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <qcoro/qcoroprocess.h>

namespace {

const QString component = QStringLiteral("CustomKeyBindings");
const QString listSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString listKey = QStringLiteral("custom-keybindings");
const QString bindingSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
// Each binding lives at this prefix plus its id and a slash, so id "term" gives
// ".../custom-keybindings/term/"; that same string is what goes into the list.
const QString pathPrefix = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
const QString unreadable = QStringLiteral("GNOME's keyboard settings could not be read. Add the shortcuts in Settings "
                                          "› Keyboard instead.");
const QString unchangeable = QStringLiteral("GNOME's keyboard settings could not be changed. Add the shortcuts in "
                                            "Settings › Keyboard instead.");

} // namespace

GsettingsCustomKeyBindings::GsettingsCustomKeyBindings(QString tool)
    : m_tool(std::move(tool))
{}

std::optional<QStringList> GsettingsCustomKeyBindings::parseStringArray(const QString &text)
{
    QString rest = text.trimmed();
    // A leading "@as " type tag is dropped first, so "@as []" gives an empty list rather than
    // none.
    if (rest.startsWith(u"@as ")) {
        rest = rest.mid(4).trimmed();
    }
    if (!rest.startsWith(u'[') || !rest.endsWith(u']')) {
        return std::nullopt;
    }
    rest = rest.mid(1, rest.size() - 2).trimmed();
    QStringList values;
    // Each element: a quoted string (either quote), then a comma or the end.
    static const QRegularExpression element(
        QStringLiteral(R"re(^\s*('((?:[^'\\]|\\.)*)'|"((?:[^"\\]|\\.)*)")\s*(,|$))re"));
    // Worked example: "['/a/', '/b/']" leaves "'/a/', '/b/'"; the first match takes "'/a/'," and
    // the second takes "'/b/'" at the end, giving /a/ and /b/. Anything between elements other
    // than a comma, as in "'a' 'b'", fails the match and the whole parse gives none.
    while (!rest.isEmpty()) {
        const QRegularExpressionMatch match = element.match(rest);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        // Group 2 holds a single-quoted body and group 3 a double-quoted one; only one of them
        // takes part in a match.
        QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        // Removes one level of backslash escaping, so it\'s becomes it's.
        value.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        values.append(value);
        rest = rest.mid(match.capturedLength()).trimmed();
    }
    return values;
}

QString GsettingsCustomKeyBindings::quoted(const QString &value)
{
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // before each quote would be doubled too. Example: it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

QString GsettingsCustomKeyBindings::stringArray(const QStringList &values)
{
    QStringList elements;
    for (const QString &value : values) {
        elements.append(quoted(value));
    }
    return u'[' + elements.join(QStringLiteral(", ")) + u']';
}

QCoro::Task<std::optional<QString>> GsettingsCustomKeyBindings::run(QStringList arguments, QString &failure)
{
    // A missing tool fails at once: waiting for it to start would take QProcess's whole start-up limit.
    const QFileInfo tool(m_tool);
    // An absolute path must name an executable file; a bare name must be found in PATH.
    if (tool.isAbsolute() ? !tool.isExecutable() : QStandardPaths::findExecutable(m_tool).isEmpty()) {
        failure = QStringLiteral("the gsettings tool is not installed");
        co_return std::nullopt;
    }
    QProcess process;
    QCoro::Task<bool> starting = qCoro(process).start(m_tool, arguments);
    const bool started = co_await std::move(starting);
    if (!started) {
        failure = QStringLiteral("the gsettings tool could not be started");
        co_return std::nullopt;
    }
    QCoro::Task<bool> finishing = qCoro(process).waitForFinished(toolTimeoutMs);
    const bool finished = co_await std::move(finishing);
    // A timed-out tool is still running, so it is killed and reaped before the QProcess goes out
    // of scope. A non-zero exit takes its reason from standard error, or the generic text when
    // that is empty.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(toolTimeoutMs);
        }
        failure = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (failure.isEmpty()) {
            failure = QStringLiteral("gsettings did not finish");
        }
        co_return std::nullopt;
    }
    co_return QString::fromUtf8(process.readAllStandardOutput());
}

QCoro::Task<std::optional<QString>> GsettingsCustomKeyBindings::add(QList<Binding> bindings)
{
    QString failure;
    QCoro::Task<std::optional<QString>> reading = run({QStringLiteral("get"), listSchema, listKey}, failure);
    const std::optional<QString> listed = co_await std::move(reading);
    // Both a failed run and an answer that is not a string array end here; failure is empty only
    // for the second, hence "unexpected answer".
    const std::optional<QStringList> paths = listed ? parseStringArray(*listed) : std::nullopt;
    if (!paths) {
        Log::line(component, QStringLiteral("Cannot read GNOME's custom shortcuts: ") +
                                 (failure.isEmpty() ? QStringLiteral("unexpected answer") : failure));
        co_return unreadable;
    }
    QStringList updated = *paths;
    for (const Binding &binding : bindings) {
        const QString path = pathPrefix + binding.id + u'/';
        const QString object = bindingSchema + u':' + path;
        const QList<QPair<QString, QString>> values = {{QStringLiteral("name"), binding.name},
                                                       {QStringLiteral("command"), binding.command},
                                                       {QStringLiteral("binding"), binding.accelerator}};
        // Keys are written one call at a time. The first failure stops the whole add: keys already
        // written stay in place, but the list is not updated.
        for (const auto &[key, value] : values) {
            QCoro::Task<std::optional<QString>> setting =
                run({QStringLiteral("set"), object, key, quoted(value)}, failure);
            if (!co_await std::move(setting)) {
                Log::line(component,
                          QStringLiteral("Cannot write GNOME's custom shortcut %1: %2").arg(binding.id, failure));
                co_return unchangeable;
            }
        }
        // A path already listed is not added twice, so adding an existing id rewrites its keys and
        // leaves the list alone.
        if (!updated.contains(path)) {
            updated.append(path);
        }
    }
    // The list is rewritten only when a new path joined it.
    if (updated != *paths) {
        QCoro::Task<std::optional<QString>> listing =
            run({QStringLiteral("set"), listSchema, listKey, stringArray(updated)}, failure);
        if (!co_await std::move(listing)) {
            Log::line(component, QStringLiteral("Cannot list GNOME's custom shortcuts: ") + failure);
            co_return unchangeable;
        }
    }
    Log::line(component, QStringLiteral("Added %1 custom shortcut(s) to GNOME's settings").arg(bindings.size()));
    co_return std::nullopt;
}
