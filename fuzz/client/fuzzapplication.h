#pragma once

#include "runtime/logger.h"

#include <QCoreApplication>

// The Qt application every client harness runs in, created once from LLVMFuzzerInitialize: tasks wait on its event
// loop. The log lines the code under test writes are dropped, so the fuzzer's own output stays readable.
inline void startFuzzApplication(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    static struct : LogSink
    {
        void writeLine(const QString &) override {}
    } silence;
    Log::setSink(&silence);
}
