#pragma once

#include <QProcess>
#include <QStringList>

#include <ostream>

class KeyboardEvents;

// A text field of another toolkit in a program of its own (the X11 tests' GTK 3 entry or Qt line edit) on the
// session's Wayland compositor, holding its text with the focus; stopped when this object goes.
class FieldProgram
{
public:
    struct Kind
    {
        const char *name;
        QString program;
        QStringList arguments; // before the title, text and selection
        QStringList options;   // after them
        QStringList environment;

        // Names the kind in a parameterised test's output.
        friend void PrintTo(const Kind &kind, std::ostream *out) { *out << kind.name; }
    };
    // The GTK 3 entry and the Qt line edit, both on the Wayland platform.
    static QList<Kind> kinds();

    FieldProgram() = default;
    ~FieldProgram();
    FieldProgram(const FieldProgram &) = delete;
    FieldProgram &operator=(const FieldProgram &) = delete;

    // Starts the program with `text` and waits until it says it is ready; false when it does not.
    bool start(const Kind &kind, const QString &text);
    // Waits until the field reports that its text became `expected`; the text it reported last otherwise.
    QString waitForText(const QString &expected);

private:
    QProcess m_process;
    QString m_text;
};

// The clipboard through data-control (wl-paste and wl-copy), which needs no focus.
QString clipboardText();
void setClipboard(const QString &text);

// The focused field's whole text: Select All and Copy through `keyboard`, then the clipboard once it changed.
QString copiedFieldText(KeyboardEvents &keyboard);
