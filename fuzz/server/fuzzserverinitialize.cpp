// libFuzzer's start-up hook of the targets that send requests: the server they all answer through.
#include "fuzzserver.h"

namespace {

FuzzServer *server = nullptr;

} // namespace

FuzzServer &fuzzServer()
{
    return *server;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    server = new FuzzServer();
    return 0;
}
