#pragma once

#include "platform/accessibility.h"

#include <QCoroTask>

#include <optional>

// The selected text of the focused element, read over the accessibility bus (AT-SPI) by the process's AtspiWorker
// thread, so the main thread never waits on a D-Bus call. The read completes within `answerLimitSeconds` whatever
// the bus does: a missing bus answers at once, a silent one gives "accessibility bus did not answer" at the limit,
// and while an earlier lookup is still stuck every read is an immediate "accessibility bus busy". Where the main
// thread runs GLib's default main context (see MainLoopWithoutGlib) the bus is never touched and every read is an
// immediate "accessibility bus not used beside a GLib main loop".
//
// Toolkits decide whether their programs are on the bus: GTK always, Qt only when accessibility was on when the
// program started, Chromium when it detects assistive technology.
class AtspiSelectionReader
{
public:
    static constexpr double defaultAnswerLimitSeconds = 0.5;

    explicit AtspiSelectionReader(double answerLimitSeconds = defaultAnswerLimitSeconds);

    // Connects to the bus in the background, so that the first read does not pay for it.
    void connectInBackground();
    // `processId` is that of the focused window's program when known: only that application is searched.
    QCoro::Task<SelectionRead> read(std::optional<qint64> processId);

private:
    double m_answerLimitSeconds;
};
