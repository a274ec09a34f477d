#pragma once

#include "platform/accessibility.h"

#include <optional>

// The blocking lookup behind AtspiSelectionReader; runs on the AtspiWorker thread only. Connects to the
// accessibility bus on first use (a bus that cannot be reached stays unreachable for the process). Among the
// applications on the bus (only the one with `processId` when given), takes the top-level window in the active
// state, searches it depth-first for the object in the focused state (skipping subtrees that are not showing), and
// reads the selected ranges of that object's text, joined by line feeds.
//
// Error values (NoFocusedElement): "no accessibility bus", "focused application not on the accessibility bus",
// "no focused element"; (NoSelectedText): "focused element has no text", "text not readable". A focused text
// without a selection gives Text with an empty string.
SelectionRead readFocusedSelectionOnAtspiThread(std::optional<qint64> processId);

// Connects to the accessibility bus now; AtspiWorker thread only.
void connectAtspiOnAtspiThread();
