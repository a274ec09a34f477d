// A paste target that takes its time, as a busy editor or a remote window does:
//   pastetarget DELAY_MS
// Shows a window that takes the keyboard focus and prints "ready" once it has it. On Ctrl+V it waits DELAY_MS, then
// fetches the clipboard's text and prints "pasted: <text>".
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

class Target : public QRasterWindow
{
public:
    explicit Target(int delayMs)
        : m_delayMs(delayMs)
    {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_V || !(event->modifiers() & Qt::ControlModifier)) {
            return;
        }
        QTimer::singleShot(m_delayMs, this, [] {
            const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
            std::printf("pasted: %s\n", text.toUtf8().constData());
            std::fflush(stdout);
        });
    }

private:
    int m_delayMs;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Target target(argc > 1 ? QByteArray(argv[1]).toInt() : 0);
    target.setTitle(QStringLiteral("paste target"));
    target.resize(200, 100);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&target](QWindow *focused) {
        if (focused == &target) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    target.show();
    target.requestActivate();
    return app.exec();
}
