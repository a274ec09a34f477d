// Test main of the windows' accessibility checks: a real X display (tools/test-session) with this process on the
// session's accessibility bus from its start, which Qt requires; Qt Quick drawn in software as in the program.
#include "guitestmain.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return runGuiTests(argc, argv);
}
