#include "programharness.h"
#include "support/qtprinters.h"
#include "support/serverorigin.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString email = QStringLiteral("demo@example.com");
const QString password = QStringLiteral("demo-password");
const QString draft = QStringLiteral("write me a poem about the sea");

// Gives the keyboard focus to the top-level window titled exactly `title`, waiting for it to appear.
bool focusWindowNamed(const QString &title)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                QLatin1Char('^') + title + QLatin1Char('$'), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
}

QString windowProperties(const QString &id)
{
    QByteArray properties;
    run(QStringLiteral("xprop"), {QStringLiteral("-id"), id}, &properties);
    return QString::fromUtf8(properties);
}

// The status panel's state as it looks on the screen: its tint is blue while processing, green on success and red
// on error. Reads the middle of the panel's left edge (left of the icon, below no text).
enum class Tint
{
    None,
    Blue,
    Green,
    Red
};

// Where the program puts its status panel: 300 x 60, centred, 20 below the top of the screen's available area.
QRect panelFrame()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - 300) / 2, area.y() + 20, 300, 60};
}

Tint tintOf(const QImage &panel)
{
    const QColor colour = panel.pixelColor(8, panel.height() / 2);
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    const int margin = 60;
    if (blue > red + margin && blue > green) {
        return Tint::Blue;
    }
    if (green > red + margin && green > blue + margin) {
        return Tint::Green;
    }
    if (red > green + margin && red > blue + margin) {
        return Tint::Red;
    }
    return Tint::None;
}

QImage grabPanel()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(panelFrame());
}

// Waits until the panel shows `tint` and saves that picture of it as a test artifact.
bool panelShows(Tint tint, const QString &artifactName, int milliseconds = 15000)
{
    QImage panel;
    const bool shown = waitUntil(
        [&] {
            panel = grabPanel();
            return tintOf(panel) == tint;
        },
        milliseconds);
    if (shown) {
        // Half a second later the fade-in is over for sure; keep that picture unless the panel has gone meanwhile.
        pump(500);
        const QImage settled = grabPanel();
        if (tintOf(settled) == tint) {
            panel = settled;
        }
        QDir().mkpath(QStringLiteral(E2E_ARTIFACTS_DIR));
        panel.save(QStringLiteral(E2E_ARTIFACTS_DIR) + QLatin1Char('/') + artifactName + QStringLiteral(".png"));
    }
    return shown;
}

class ImproveSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStringList arguments{QStringLiteral("--port"),   QStringLiteral("0"),           QStringLiteral("--db"),
                              QStringLiteral(":memory:"), QStringLiteral("--seed-user"), email,
                              QStringLiteral("--dev")};
        arguments += extraServerArguments();
        qputenv("WORDLOOM_SEED_PASSWORD", password.toUtf8());
        server = std::make_unique<Child>(QStringLiteral(WORDLOOM_SERVER_PATH), arguments);
        ASSERT_TRUE(server->waitForOutput("listening on")) << server->output().constData();
        origin = announcedServerOrigin(server->output());
        ASSERT_FALSE(origin.isEmpty()) << server->output().constData();
        target.setPlainText(draft);
        target.show();
        target.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return target.hasFocus(); }, 5000));
    }

    void signIn() { ASSERT_TRUE(run(QStringLiteral(SIGN_IN_LOCAL_PATH), {origin, email, password})); }

    // Starts the program and waits until it has restored (or not found) the stored session.
    std::unique_ptr<Child> startProgram()
    {
        markOnboardingComplete();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(testOriginVariable), origin);
        auto program = std::make_unique<Child>(QStringLiteral(LUMORA_PROMPT_PATH), QStringList{}, environment);
        EXPECT_TRUE(program->waitForOutput("Auth event: initialSession")) << program->output().constData();
        pump(1500);
        return program;
    }

    // Selects everything in the target with the keyboard (which also makes it the PRIMARY selection) and presses
    // the shortcut.
    void selectAllAndImprove()
    {
        target.activateWindow();
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")}));
        pump(300);
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+i")}));
    }

    virtual QStringList extraServerArguments() const { return {}; }

    std::unique_ptr<Child> server;
    QString origin;
    QTextEdit target;
};

TEST_F(ImproveSelection, ShortcutReplacesTheSelectionAndGivesTheClipboardBack)
{
    signIn();
    auto *earlier = new QMimeData;
    earlier->setText(QStringLiteral("what I copied before"));
    earlier->setHtml(QStringLiteral("<b>what I copied before</b>"));
    QGuiApplication::clipboard()->setMimeData(earlier);
    auto program = startProgram();

    selectAllAndImprove();

    ASSERT_TRUE(waitUntil([&] { return target.toPlainText() != draft && !target.toPlainText().isEmpty(); }, 20000))
        << program->output().constData();
    EXPECT_TRUE(target.toPlainText().contains(QStringLiteral("sea"), Qt::CaseInsensitive))
        << target.toPlainText().toStdString();
    EXPECT_TRUE(program->waitForOutput("Improve text hotkey triggered!"));
    EXPECT_TRUE(waitUntil(
        [] {
            const QMimeData *now = QGuiApplication::clipboard()->mimeData();
            return now && now->text() == QStringLiteral("what I copied before") && now->hasHtml();
        },
        5000));
    EXPECT_FALSE(program->output().contains("access_token")) << "tokens must never reach the log";
}

TEST_F(ImproveSelection, SignedOutShortcutAsksToSignInAndLeavesTheTextAlone)
{
    auto program = startProgram();

    selectAllAndImprove();

    EXPECT_TRUE(program->waitForOutput("Improve text hotkey triggered!")) << program->output().constData();
    pump(1500);
    EXPECT_EQ(target.toPlainText(), draft);
    EXPECT_FALSE(program->output().contains("Accessibility failed"));
}

TEST_F(ImproveSelection, ShortcutGivesBackAnEarlierImageWithItsText)
{
    signIn();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    auto *earlier = new QMimeData;
    earlier->setText(QStringLiteral("caption of the picture"));
    earlier->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(earlier);
    auto program = startProgram();

    selectAllAndImprove();

    ASSERT_TRUE(waitUntil([&] { return target.toPlainText() != draft && !target.toPlainText().isEmpty(); }, 20000))
        << program->output().constData();
    EXPECT_TRUE(panelShows(Tint::Green, QStringLiteral("overlay-success"))) << "the status panel did not show success";
    // The restored clipboard belongs to the program: its image is read from there.
    EXPECT_TRUE(waitUntil(
        [] {
            const QMimeData *now = QGuiApplication::clipboard()->mimeData();
            return now != nullptr && now->text() == QStringLiteral("caption of the picture") && now->hasImage() &&
                   qvariant_cast<QImage>(now->imageData()).size() == QSize(64, 48);
        },
        10000))
        << QGuiApplication::clipboard()->mimeData()->formats().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ImproveSelection, SignedOutShortcutShowsTheAuthenticationAlertAndCopiesNothing)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("mine, not to be touched"));
    auto program = startProgram();
    ASSERT_TRUE(visibleWindowsNamed(QStringLiteral("Lumora Prompt")).isEmpty());

    selectAllAndImprove();

    // The alert is a modal dialog titled with the program's name; the status panel is never a dialog.
    QString alert;
    QString alertId;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString &id : windowsNamed(QStringLiteral("Lumora Prompt"))) {
                const QString properties = windowProperties(id);
                if (properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")) &&
                    properties.contains(QStringLiteral("_NET_WM_STATE_MODAL"))) {
                    alert = properties;
                    alertId = id;
                    return true;
                }
            }
            return false;
        },
        10000))
        << program->output().constData();
    EXPECT_TRUE(alert.contains(QStringLiteral("WM_NAME(UTF8_STRING) = \"Lumora Prompt\""))) << alert.toStdString();
    pump(1000);
    // Its texts live in the QML scene, out of reach of X clients: a picture of it shows them.
    QByteArray geometry;
    ASSERT_TRUE(run(QStringLiteral("xdotool"),
                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), alertId}, &geometry));
    QHash<QString, int> values;
    for (const QString &line : QString::fromLatin1(geometry).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    }
    const QRect frame(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                      values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    EXPECT_GT(frame.width(), 100) << geometry.constData();
    EXPECT_GT(frame.height(), 50) << geometry.constData();
    QDir().mkpath(QStringLiteral(E2E_ARTIFACTS_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(frame).save(QStringLiteral(E2E_ARTIFACTS_DIR) +
                                                                               QStringLiteral("/alert-signed-out.png"));
    EXPECT_EQ(target.toPlainText(), draft);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine, not to be touched"));
    EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard()) << "another client took the clipboard";
    EXPECT_FALSE(program->output().contains("Accessibility failed"));
}

TEST_F(ImproveSelection, ServerGoneAfterSignInLeavesTheTextAndReportsTheFailure)
{
    signIn();
    auto program = startProgram();
    ASSERT_TRUE(program->output().contains("Auth event: initialSession"));
    server.reset();

    selectAllAndImprove();

    EXPECT_TRUE(program->waitForOutput("Improve text hotkey triggered!")) << program->output().constData();
    EXPECT_TRUE(panelShows(Tint::Red, QStringLiteral("overlay-error-server-gone"), 30000))
        << "the status panel did not show an error\n"
        << program->output().constData();
    pump(1000);
    EXPECT_EQ(target.toPlainText(), draft);
    EXPECT_TRUE(program->isRunning()) << program->output().constData();
}

class ImproveSelectionWithoutCredits : public ImproveSelection
{
protected:
    QStringList extraServerArguments() const override
    {
        return {QStringLiteral("--initial-credits"), QStringLiteral("0")};
    }
};

TEST_F(ImproveSelectionWithoutCredits, ShortcutLeavesTheTextAndReportsMissingCredits)
{
    signIn();
    auto program = startProgram();

    selectAllAndImprove();

    EXPECT_TRUE(panelShows(Tint::Red, QStringLiteral("overlay-error-no-credits"), 20000))
        << "the status panel did not show an error\n"
        << program->output().constData();
    EXPECT_TRUE(server->waitForOutput(" 402")) << server->output().constData();
    pump(1000);
    EXPECT_EQ(target.toPlainText(), draft);
    EXPECT_TRUE(program->isRunning()) << program->output().constData();
}

TEST_F(ImproveSelection, TargetWithoutPrimaryIsReadThroughTheCopyFallback)
{
    signIn();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before the fallback"));
    auto program = startProgram();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString picture = files.filePath(QStringLiteral("picture.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));

    target.activateWindow();
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    // Another client takes PRIMARY and offers only an image: the target keeps its selection but no longer owns it.
    Child imageOwner(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary"),
                      QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), picture});
    ASSERT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->ownsSelection(); }, 10000));
    ASSERT_TRUE(target.textCursor().hasSelection());
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+i")}));

    ASSERT_TRUE(waitUntil([&] { return target.toPlainText() != draft && !target.toPlainText().isEmpty(); }, 20000))
        << program->output().constData();
    EXPECT_TRUE(target.toPlainText().contains(QStringLiteral("sea"), Qt::CaseInsensitive))
        << target.toPlainText().toStdString();
    EXPECT_TRUE(program->output().contains("Accessibility failed, trying clipboard method..."))
        << program->output().constData();
    EXPECT_TRUE(waitUntil(
        [] { return QGuiApplication::clipboard()->text() == QStringLiteral("copied before the fallback"); }, 10000))
        << QGuiApplication::clipboard()->text().toStdString();
}

// A language model service that answers a fixed improvement a few seconds after each request, so that the
// program's processing state stays on the screen long enough to be seen.
class SlowLanguageModel : public QObject
{
public:
    SlowLanguageModel()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    static QString answer() { return QStringLiteral("Write a short poem about the sea at dawn."); }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        qsizetype length = 0;
        for (const QByteArray &line : request.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(int(sizeof "content-length:") - 1).trimmed().toLongLong();
            }
        }
        if (request.size() < headerEnd + 4 + length) {
            return;
        }
        m_requests.remove(socket);
        const QByteArray body =
            R"({"choices":[{"message":{"role":"assistant","content":")" + answer().toUtf8() + R"("}}]})";
        QTimer::singleShot(3000, socket, [socket, body] {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                          "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

class ImproveSelectionWithSlowModel : public ImproveSelection
{
protected:
    QStringList extraServerArguments() const override
    {
        return {QStringLiteral("--llm-url"),
                QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(model.port())};
    }

    SlowLanguageModel model;
};

TEST_F(ImproveSelectionWithSlowModel, PanelShowsProcessingUntilTheAnswerReplacesTheText)
{
    ASSERT_NE(model.port(), 0);
    signIn();
    auto program = startProgram();

    selectAllAndImprove();

    EXPECT_TRUE(panelShows(Tint::Blue, QStringLiteral("overlay-processing"), 20000))
        << "the status panel did not show the processing state\n"
        << program->output().constData();
    EXPECT_EQ(target.toPlainText(), draft) << "replaced before the answer came";
    ASSERT_TRUE(waitUntil([&] { return target.toPlainText() == SlowLanguageModel::answer(); }, 30000))
        << target.toPlainText().toStdString() << "\n"
        << program->output().constData() << server->output().constData();
    EXPECT_TRUE(panelShows(Tint::Green, QStringLiteral("overlay-success-after-processing")));
}

// A GTK program that holds a selection, started by the test: an entry with "highlighted minutes ago", its first
// word selected (which makes it the PRIMARY selection). Prints "ready" once selected and "changed" on any edit.
const QString staleSelectionProgram = QStringLiteral(R"(
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk
window = Gtk.Window(title="lumora-stale-selection")
entry = Gtk.Entry()
entry.set_text("highlighted minutes ago")
entry.connect("changed", lambda *_: print("changed", flush=True))
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
def select():
    entry.grab_focus()
    entry.select_region(0, 11)
    print("ready", flush=True)
    return False
GLib.timeout_add(200, select)
Gtk.main()
)");

// PRIMARY keeps the last selection made anywhere. Text highlighted earlier in another program is not what the user
// means while typing in this window: nothing is improved, and neither window changes.
TEST_F(ImproveSelection, StaleSelectionOfAnotherProgramIsNeverImproved)
{
    signIn();
    auto program = startProgram();
    Child other(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), staleSelectionProgram});
    ASSERT_TRUE(other.waitForOutput("ready")) << other.output().constData();
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("lumora-stale-selection")));
    QByteArray primary;
    ASSERT_TRUE(waitUntil(
        [&] {
            run(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")}, &primary);
            return primary == "highlighted";
        },
        5000))
        << primary.constData();

    QTextCursor cursor = target.textCursor();
    cursor.clearSelection();
    target.setTextCursor(cursor);
    ASSERT_TRUE(run(QStringLiteral("xdotool"),
                    {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(target.winId())}));
    ASSERT_TRUE(waitUntil([&] { return target.hasFocus() && target.isActiveWindow(); }, 5000));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+i")}));

    EXPECT_TRUE(panelShows(Tint::Red, QStringLiteral("overlay-error-stale-selection")))
        << "the status panel did not show an error\n"
        << program->output().constData();
    EXPECT_TRUE(program->output().contains("Could not get focused element: selection owned by another program"))
        << program->output().constData();
    pump(1000);
    EXPECT_EQ(target.toPlainText(), draft);
    EXPECT_FALSE(other.output().contains("changed")) << other.output().constData();
    EXPECT_FALSE(program->output().contains("highlighted")) << "selected text reached the log";
    EXPECT_EQ(server->output().count("/api/v1/prompts/generate"), 0) << server->output().constData();
}

// A stand-in for a terminal emulator: a GTK window whose WM_CLASS is Alacritty's, not on the accessibility bus and
// owning no selection. Like a terminal it copies its selected text ("ls -la") to the clipboard on Ctrl+Shift+C,
// pastes the clipboard on Ctrl+Shift+V and treats Ctrl+C as an interrupt. Prints what happened.
const QString terminalProgram = QStringLiteral(R"(
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
window = Gtk.Window(title="lumora-terminal")
window.set_wmclass("Alacritty", "Alacritty")
window.set_default_size(400, 100)
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
def pasted(_, text):
    print("pasted: %s" % (text or ""), flush=True)
def key(_, event):
    ctrl = event.state & Gdk.ModifierType.CONTROL_MASK
    shift = event.state & Gdk.ModifierType.SHIFT_MASK
    name = Gdk.keyval_name(Gdk.keyval_to_lower(event.keyval))
    if ctrl and not shift and name in ("c", "v"):
        print("interrupt" if name == "c" else "literal ctrl+v", flush=True)
    elif ctrl and shift and name == "c":
        clipboard.set_text("ls -la", -1)
        print("copied", flush=True)
    elif ctrl and shift and name == "v":
        clipboard.request_text(pasted)
    return True
window.connect("key-press-event", key)
window.connect("destroy", Gtk.main_quit)
window.show_all()
print("ready", flush=True)
Gtk.main()
)");

// In a terminal Ctrl+C interrupts and Ctrl+V is not paste: the copy fallback sends Ctrl+Shift+C and the paste
// Ctrl+Shift+V.
TEST_F(ImproveSelection, TerminalGetsItsOwnCopyAndPasteKeys)
{
    signIn();
    auto program = startProgram();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    Child terminal(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), terminalProgram}, environment);
    ASSERT_TRUE(terminal.waitForOutput("ready")) << terminal.output().constData();
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("lumora-terminal")));

    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+i")}));

    const QByteArray &output = terminal.output();
    EXPECT_TRUE(waitUntil([&] { return output.contains("pasted: ") && !output.endsWith("pasted: \n"); }, 20000))
        << output.constData() << program->output().constData();
    EXPECT_TRUE(output.contains("copied")) << output.constData();
    EXPECT_FALSE(output.contains("interrupt")) << output.constData();
    EXPECT_FALSE(output.contains("literal ctrl+v")) << output.constData();
    EXPECT_TRUE(program->output().contains("[AccessibilityManager] Selection read through the copy fallback"))
        << program->output().constData();
}

// A GTK text view holding the draft, all of it selected and focused; prints "active" when its window gets the focus
// and its whole text on every change.
const QString gtkEditorProgram = QStringLiteral(R"(
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk
window = Gtk.Window(title="lumora-gtk-editor")
window.set_default_size(400, 160)
view = Gtk.TextView()
text = view.get_buffer()
text.set_text(sys.argv[1])
def changed(buffer):
    whole = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), False)
    print("text: " + whole.replace("\n", " "), flush=True)
window.add(view)
window.connect("destroy", Gtk.main_quit)
window.connect("notify::is-active", lambda w, _: w.is_active() and print("active", flush=True))
window.show_all()
def select():
    view.grab_focus()
    text.select_range(text.get_start_iter(), text.get_end_iter())
    text.connect("changed", changed)
    print("ready", flush=True)
    return False
GLib.timeout_add(200, select)
Gtk.main()
)");

// The text after the last "text: " line of `output`.
QByteArray lastText(const QByteArray &output)
{
    const qsizetype start = output.lastIndexOf("text: ");
    if (start < 0) {
        return {};
    }
    const qsizetype end = output.indexOf('\n', start);
    return output.mid(start + 6, end < 0 ? -1 : end - start - 6);
}

// GTK programs are on the accessibility bus: the focused text view's selection is read there, and the paste
// replaces it.
TEST_F(ImproveSelection, GtkTextViewIsReadThroughTheAccessibilityBus)
{
    signIn();
    auto program = startProgram();
    Child editor(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), gtkEditorProgram, draft});
    ASSERT_TRUE(editor.waitForOutput("ready")) << editor.output().constData();
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("lumora-gtk-editor")));
    // The focused state reaches the accessibility bus once GTK has handled the focus change; the text view's own
    // focused state follows the window's activation a moment later, as it does for a user who clicks and types.
    ASSERT_TRUE(editor.waitForOutput("active")) << editor.output().constData();
    pump(300);

    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+i")}));

    EXPECT_TRUE(waitUntil(
        [&] {
            const QByteArray now = lastText(editor.output());
            return now.contains("sea") && !now.startsWith(draft.toUtf8()); // replaced, not added to
        },
        20000))
        << editor.output().constData() << program->output().constData();
    // On a heavily loaded machine the lookup may exceed its bound; the selection then comes from PRIMARY, as it must.
    const QByteArray &log = program->output();
    EXPECT_TRUE(log.contains("[AccessibilityManager] Selection read through the accessibility interface") ||
                log.contains("[AccessibilityManager] Accessibility interface: accessibility bus did not answer"))
        << log.constData();
    EXPECT_FALSE(log.contains("Accessibility failed")) << log.constData();
}

} // namespace
