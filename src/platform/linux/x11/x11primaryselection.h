#pragma once

#include "platform/accessibility.h"

#include <cstdint>

struct xcb_connection_t;

// Reads the PRIMARY selection, whoever owns it.
//
// Asks the owner for UTF8_STRING, then text/plain;charset=utf-8, then STRING (Latin-1), and waits for its answer
// through Qt's event loop (a native event filter), so the main thread keeps running. Large answers sent in
// increments (INCR) are collected. The whole read gives up after `waitSeconds`.
//
// Error values: "no X11 display", "no selection owner" (NoFocusedElement); "timed out", "conversion refused" (the
// owner has no text form), "no text" (the answer was not readable text) (NoSelectedText). An owner that answers
// with empty text gives Text with an empty string.
class X11PrimarySelection
{
public:
    // `connection` is the application's own X connection (the one whose events Qt dispatches), or null. The atoms
    // the transfer needs are interned here, once.
    X11PrimarySelection(xcb_connection_t *connection, double waitSeconds);

    QCoro::Task<SelectionRead> read();

private:
    xcb_connection_t *m_connection;
    double m_waitSeconds;
    std::uint32_t m_incr = 0;
    std::uint32_t m_utf8String = 0;
    std::uint32_t m_utf8PlainText = 0;
    std::uint32_t m_transferProperty = 0;
};
