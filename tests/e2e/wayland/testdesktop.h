#pragma once

#include "programharness.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

// What the Wayland tests do in the headless session of tools/test-session (--sway or --kwin): type with the
// session's test keyboard, open text fields of other toolkits, ask the compositor which window has the focus and
// take pictures of the screen.

enum class Compositor
{
    Sway,
    KWin,
};
// The session's compositor, as its XDG_CURRENT_DESKTOP names it.
Compositor sessionCompositor();

// The test keyboard (wayland-test-keyboard), kept for the whole test program: the seat has no keyboard without it.
class SessionKeyboard
{
public:
    // Starts the keyboard once; null, with a test failure naming its output, when it could not.
    static SessionKeyboard *instance();

    // Presses a combination in the keyboard's spelling ("ctrl+shift+i", "ctrl+a"); true once the compositor handled
    // it.
    bool press(const QString &combination);
    // Types `text` key by key.
    bool type(const QString &text);

private:
    explicit SessionKeyboard(std::unique_ptr<Child> child)
        : m_child(std::move(child))
    {}
    bool send(const QByteArray &command);

    std::unique_ptr<Child> m_child;
};

// A one-line text field of another toolkit in a window titled `title`, holding `text` with the characters `start`
// to `end` selected and the focus. It reports its text on every change (reportedText()).
class TextField
{
public:
    enum class Toolkit
    {
        Gtk3,
        Qt,
    };

    TextField(Toolkit toolkit, const QString &title, const QString &text, int start, int end);

    // Waits until the field shows its selection and its window has the compositor's focus.
    bool readyAndFocused();
    // Waits until the field's text is `text`; its last reported text either way.
    bool waitForText(const QString &text, int milliseconds = 10000);
    QString reportedText() const;
    const QString &title() const { return m_title; }

private:
    QString m_title;
    QString m_initialText;
    std::unique_ptr<Child> m_child;
};

// The title of the window that has the compositor's keyboard focus; none when no window has it.
std::optional<QString> focusedWindowTitle();
// A picture of `area` of the screen; none, with the reason in `why`, when the compositor gave none.
std::optional<QImage> screenPicture(QRect area, QString *why);
