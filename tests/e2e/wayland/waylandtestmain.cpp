// Test main of the Wayland tests: a QGuiApplication on the session's compositor around GoogleTest, Qt Quick drawn
// in software as in the program.
#include "guitestmain.h"

#include <QQuickWindow>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return runGuiTests(argc, argv);
}
