// Test main of the ui tier: Qt Quick rendered offscreen (software), so pictures are the same on every machine.
#include "guitestmain.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    return runGuiTests(argc, argv);
}
