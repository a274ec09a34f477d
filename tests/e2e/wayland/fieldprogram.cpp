/*
 * Runs a separate text-field program as a child process and follows its text through the lines it
 * prints: "ready" once it is up, then "text <value>" on each change. The class holds the last
 * reported text in m_text, so start must succeed before waitForText can follow changes. The free
 * functions read and set the Wayland clipboard with wl-paste and wl-copy, and read a focused
 * field's text by sending Select All and Copy, then polling the clipboard.
 */
#include "fieldprogram.h"

#include "platform/keyboardevents.h"
#include "support/runtask.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

QList<FieldProgram::Kind> FieldProgram::kinds()
{
    // The GTK field runs on the system Python, which has the GTK bindings.
    return {{"Gtk3Entry",
             QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(GTK_TEXT_WINDOW)},
             {QStringLiteral("--entry")},
             {QStringLiteral("GDK_BACKEND=wayland")}},
            {"QtLineEdit", QStringLiteral(QT_TEXT_WINDOW), {}, {}, {QStringLiteral("QT_QPA_PLATFORM=wayland")}}};
}

FieldProgram::~FieldProgram()
{
    // Kill, then wait up to 5 s, so the child is reaped before m_process goes away.
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool FieldProgram::start(const Kind &kind, const QString &text)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &assignment : kind.environment) {
        // Splits at the first '=' only, so "A=B=C" sets A to "B=C".
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // For Gtk3Entry this runs: python3 GTK_TEXT_WINDOW field <text> 0 0 --entry.
    m_process.start(kind.program,
                    kind.arguments +
                        QStringList{QStringLiteral("field"), text, QStringLiteral("0"), QStringLiteral("0")} +
                        kind.options);
    if (!m_process.waitForStarted(5000)) {
        return false;
    }
    QDeadlineTimer deadline(10000);
    // Waits in 100 ms slices for up to 10 s, and stops early if the child exits before printing a
    // line.
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
    }
    // Set even when start fails, so waitForText begins from the text the field was given.
    m_text = text;
    return m_process.readLine().trimmed() == "ready";
}

QString FieldProgram::waitForText(const QString &expected)
{
    QDeadlineTimer deadline(5000);
    // Buffered lines are still read after the child has exited; only a running child is waited on.
    while (m_text != expected && !deadline.hasExpired() &&
           (m_process.canReadLine() || m_process.state() == QProcess::Running)) {
        if (!m_process.canReadLine()) {
            m_process.waitForReadyRead(100);
            continue;
        }
        const QString line = QString::fromUtf8(m_process.readLine()).chopped(1); // without its line feed
        if (line.startsWith(QStringLiteral("text "))) {
            // "text abc" gives "abc"; lines with any other prefix are ignored.
            m_text = line.mid(5);
        }
    }
    return m_text;
}

QString clipboardText()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    paste.waitForFinished(5000);
    return QString::fromUtf8(paste.readAllStandardOutput());
}

void setClipboard(const QString &text)
{
    // wl-copy stays in the background serving the text until another client takes the clipboard.
    QProcess::execute(QStringLiteral("wl-copy"), {text});
}

QString copiedFieldText(KeyboardEvents &keyboard)
{
    const QString marker = QStringLiteral("(not copied)");
    // The marker tells an unchanged clipboard apart from a real copy; polling below runs every 20
    // ms for up to 5 s.
    setClipboard(marker);
    if (!runTask(keyboard.postKeystroke(KeyboardEvents::selectAllKey, KeyboardEvents::commandMask)) ||
        !runTask(keyboard.postKeystroke(KeyboardEvents::copyKey, KeyboardEvents::commandMask))) {
        // A failed keystroke returns the marker itself, so a comparison with the field's text
        // fails.
        return marker;
    }
    QDeadlineTimer deadline(5000);
    QString text = clipboardText();
    while (text == marker && !deadline.hasExpired()) {
        QThread::msleep(20);
        text = clipboardText();
    }
    return text;
}
