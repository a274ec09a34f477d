// libFuzzer's start-up hook of the harnesses that need nothing besides the Qt application.
#include "fuzzapplication.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}
