// A Qt line edit in a program of its own for the accessibility tests: holds TEXT with the characters START to END
// selected and the focus. Prints "ready" once shown, then "text " and the whole text (line feeds as \n) each time it
// changes. Qt programs are on the accessibility bus only when it was on at their start: the test starts this one with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Runs on X11 and on Wayland.
//
//   qttextwindow TITLE TEXT START END
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 5) {
        return 2;
    }
    QLineEdit field(arguments.at(2));
    field.setWindowTitle(arguments.at(1));
    field.resize(400, 60);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        QString line = text;
        std::printf("text %s\n", line.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8().constData());
        std::fflush(stdout);
    });
    field.show();
    QTimer::singleShot(200, &field, [&] {
        field.activateWindow();
        field.setFocus();
        const int start = arguments.at(3).toInt();
        field.setSelection(start, arguments.at(4).toInt() - start);
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
