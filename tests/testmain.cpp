#include "platform/linux/atspi/mainloopwithoutglib.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // As in the program: the accessibility bus tests need a main loop that leaves GLib to the AT-SPI thread.
    QCoreApplication app = makeApplicationWithoutGlib<QCoreApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
