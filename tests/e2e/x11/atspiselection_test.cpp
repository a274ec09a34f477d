// The focused element's selection over the test session's accessibility bus: real GTK and Qt programs hold a
// selection and the keyboard focus, and X11Accessibility asks the application whose process owns the focused window.
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/x11/x11accessibility.h"
#include "support/runtask.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <memory>

namespace {

using Outcome = SelectionRead::Outcome;

// Turns toolkit accessibility on for the session (the bus itself is started by D-Bus activation).
void enableAccessibility()
{
    QProcess::execute(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("string:org.a11y.Status"),
                       QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:true")});
}

// A window of another program holding a selection, started and later stopped by the test.
class TextWindow
{
public:
    enum class Kind
    {
        GtkTextView,
        GtkEntry,
        QtLineEdit,
    };

    TextWindow(Kind kind, const QString &title, const QString &text, int start, int end)
        : m_title(title)
    {
        const QStringList selection{title, text, QString::number(start), QString::number(end)};
        if (kind == Kind::QtLineEdit) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            m_process.setProcessEnvironment(environment);
            m_process.start(QStringLiteral(QT_TEXT_WINDOW), selection);
        } else {
            QStringList arguments = QStringList{QStringLiteral(GTK_TEXT_WINDOW)} + selection;
            if (kind == Kind::GtkEntry) {
                arguments.append(QStringLiteral("--entry"));
            }
            m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        }
    }
    ~TextWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Waits until the program has made its selection, then gives its window the keyboard focus.
    bool readyAndFocused()
    {
        QByteArray output;
        const bool ready = waitUntil(
            [&] {
                output += m_process.readAllStandardOutput();
                return output.contains("ready");
            },
            15000);
        return ready && xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                 QLatin1Char('^') + m_title + QLatin1Char('$'), QStringLiteral("windowfocus"),
                                 QStringLiteral("--sync")});
    }

private:
    QString m_title;
    QProcess m_process;
};

class AtspiSelection : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { enableAccessibility(); }

    // Reads until the focused element answers with text: programs appear on the bus shortly after they start.
    SelectionRead readFocusedElement()
    {
        SelectionRead read;
        waitUntil(
            [&] {
                read = runTask(m_accessibility.readFocusedElementSelection());
                return read.outcome == Outcome::Text && !read.text.isEmpty();
            },
            10000);
        return read;
    }

    X11Accessibility m_accessibility{qtConnection()};
};

TEST_F(AtspiSelection, SelectionOfTheFocusedElementIsRead)
{
    struct Row
    {
        const char *name;
        TextWindow::Kind kind;
        const char *text;
        int start;
        int end;
        const char *selected;
    };
    const Row rows[] = {
        {"GTK text view", TextWindow::Kind::GtkTextView, "The quick brown fox jumps over the lazy dog.", 4, 19,
         "quick brown fox"},
        {"GTK entry", TextWindow::Kind::GtkEntry, "naïve café – 日本語", 6, 10, "café"},
        {"Qt line edit", TextWindow::Kind::QtLineEdit, "write me a poem about the sea", 11, 15, "poem"},
    };
    for (const Row &row : rows) {
        TextWindow window(row.kind, QStringLiteral("lumora-atspi-target"), QString::fromUtf8(row.text), row.start,
                          row.end);
        ASSERT_TRUE(window.readyAndFocused()) << row.name;

        const SelectionRead read = readFocusedElement();

        EXPECT_EQ(read.outcome, Outcome::Text) << row.name << ": " << read.errorValue.toStdString();
        EXPECT_EQ(read.text, QString::fromUtf8(row.selected)) << row.name;
    }
}

// A GTK program keeps its selection while the user types in another program (this test's own line edit, with
// nothing selected): the read asks the focused window's program only and never answers with the other's selection.
TEST_F(AtspiSelection, SelectionOfAnUnfocusedProgramIsNeverRead)
{
    TextWindow stale(TextWindow::Kind::GtkTextView, QStringLiteral("lumora-atspi-stale"),
                     QStringLiteral("highlighted a while ago"), 0, 11);
    ASSERT_TRUE(stale.readyAndFocused());
    ASSERT_EQ(readFocusedElement().text, QStringLiteral("highlighted"));
    TargetLineEdit typingHere(QStringLiteral("typing here"));
    ASSERT_TRUE(typingHere.showFocused());

    const SelectionRead read = runTask(m_accessibility.readFocusedElementSelection());

    EXPECT_EQ(read.text, QString()) << "read the selection of a program without the focus";
    // This program is on the bus only when its accessibility came on in time; either way nothing is selected here.
    EXPECT_TRUE(read.outcome == Outcome::Text ||
                read.errorValue == QStringLiteral("focused application not on the accessibility bus"))
        << read.errorValue.toStdString();
}

} // namespace
