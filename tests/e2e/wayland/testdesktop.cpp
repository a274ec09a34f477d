/*
 * Carries out the session helpers, choosing between KWin and sway on each call from
 * XDG_CURRENT_DESKTOP. The test keyboard is a child program that is started once and driven by
 * command lines; each command counts as done only when its "ok <command>" echo appears in the
 * output. A text field is a child Qt program or a GTK Python script that prints "text ..." lines,
 * and the latest such line wins. Focus queries and screen pictures go either to the KWin helpers
 * or to swaymsg and grim.
 */
#include "testdesktop.h"

#include "kwindesktop.h"
#include "swaydesktop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

Compositor sessionCompositor()
{
    // Any value other than exactly KDE counts as sway, and so does an unset variable.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QStringLiteral("KDE") ? Compositor::KWin : Compositor::Sway;
}

SessionKeyboard *SessionKeyboard::instance()
{
    // The static pointer keeps the keyboard running until the program exits. A failed start leaves
    // it empty, so a later call tries again.
    static std::unique_ptr<SessionKeyboard> keyboard;
    if (!keyboard) {
        // On KWin the keyboard is fake-input, which KWin offers only to an executable granted it.
        if (sessionCompositor() == Compositor::KWin &&
            !grantKWinInterfaces(QStringLiteral("wayland-test-keyboard"), QStringLiteral(WAYLAND_TEST_KEYBOARD),
                                 QStringLiteral("org_kde_kwin_fake_input"))) {
            ADD_FAILURE() << "could not grant fake-input to the test keyboard";
            return nullptr;
        }
        auto child = std::make_unique<Child>(QStringLiteral(WAYLAND_TEST_KEYBOARD), QStringList());
        if (!child->waitForOutput("ready\n")) {
            ADD_FAILURE() << "the test keyboard did not start: " << child->output().constData();
            return nullptr;
        }
        keyboard.reset(new SessionKeyboard(std::move(child)));
    }
    return keyboard.get();
}

bool SessionKeyboard::press(const QString &combination)
{
    return send("combo " + combination.toUtf8());
}

bool SessionKeyboard::type(const QString &text)
{
    return send("type " + text.toUtf8());
}

bool SessionKeyboard::send(const QByteArray &command)
{
    // Only output after this offset counts, so the answer to an earlier identical command is not
    // taken for this one's.
    const qsizetype answered = m_child->output().size();
    m_child->writeLine(command);
    const QByteArray done = "ok " + command + '\n';
    // The wait also ends when the keyboard exits. The check below then fails unless the answer
    // arrived before the exit.
    const bool handled =
        waitUntil([&] { return m_child->output().indexOf(done, answered) >= 0 || !m_child->isRunning(); }, 10000);
    return handled && m_child->output().indexOf(done, answered) >= 0;
}

TextField::TextField(Toolkit toolkit, const QString &title, const QString &text, int start, int end)
    : m_title(title)
    , m_initialText(text)
{
    // Both children take title, text, start and end as their first four arguments. The GTK script
    // also gets --entry, after them.
    const QStringList selection{title, text, QString::number(start), QString::number(end)};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt programs are on the accessibility bus only when asked at their start.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (toolkit == Toolkit::Qt) {
        m_child = std::make_unique<Child>(QStringLiteral(QT_TEXT_WINDOW), selection, environment);
    } else {
        m_child = std::make_unique<Child>(QStringLiteral("/usr/bin/python3"),
                                          QStringList{QStringLiteral(GTK_TEXT_WINDOW)} + selection +
                                              QStringList{QStringLiteral("--entry")},
                                          environment);
    }
}

bool TextField::readyAndFocused()
{
    return m_child->waitForOutput("ready\n") && waitUntil([this] { return focusedWindowTitle() == m_title; }, 10000);
}

bool TextField::waitForText(const QString &text, int milliseconds)
{
    return waitUntil([&] { return reportedText() == text; }, milliseconds);
}

QString TextField::reportedText() const
{
    // Before any "text " line the field holds its initial text. After that the last such line
    // wins: "text a" followed by "text b" gives "b".
    QString text = m_initialText;
    for (const QByteArray &line : m_child->output().split('\n')) {
        if (line.startsWith("text ")) {
            text = QString::fromUtf8(line.mid(5));
        }
    }
    return text;
}

std::optional<QString> focusedWindowTitle()
{
    return sessionCompositor() == Compositor::KWin ? kwinActiveWindowCaption() : swayFocusedWindowTitle();
}

std::optional<QImage> screenPicture(QRect area, QString *why)
{
    if (sessionCompositor() == Compositor::KWin) {
        return kwinScreenPicture(area, why);
    }
    // The directory and its picture are removed on return, after QImage has already loaded the
    // file.
    const QTemporaryDir pictures;
    const QString path = pictures.filePath(QStringLiteral("screen.png"));
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    if (!run(QStringLiteral("grim"), {QStringLiteral("-g"), geometry, path})) {
        *why = QStringLiteral("grim took no picture");
        return std::nullopt;
    }
    return QImage(path);
}
