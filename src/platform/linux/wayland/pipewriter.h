#pragma once

#include <QByteArray>

// Writes `data` into `fd` on the main loop (a socket notifier wakes each write), so a reader that takes its time
// never blocks the program, then closes it. A reader that has not taken everything within `limitSeconds`, or that
// closed its end, is abandoned. Takes `fd` over; the write goes on by itself after this returns.
void writePipeInBackground(int fd, QByteArray data, double limitSeconds);
