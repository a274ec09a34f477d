#include "platform/linux/atspi/mainloopwithoutglib.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // As in the program: Qt's own event dispatcher, so that no thread but the AT-SPI worker touches the connections
    // libatspi hangs on GLib's default main context.
    QCoreApplication app = makeApplicationWithoutGlib<QCoreApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
