#pragma once

#include "platform/linux/wayland/waylanddatacontrol.h"

#include <QCoroTask>

#include <optional>

// Reads what another client holds on the clipboard or the primary selection through data-control pipes that are
// read on the main loop, never blocking it: a stopped or slow owner costs at most `snapshotSeconds` per read.
//
// Types are MIME types: the text types (text/plain;charset=utf-8, UTF8_STRING, STRING...) become one "text/plain"
// in UTF-8; of an image offered in several encodings only one is read (PNG when offered); Qt's alias of an image and
// the X selection protocol's own names that XWayland passes on are left out.
class WaylandSelectionReader
{
public:
    static constexpr double defaultSnapshotSeconds = 1.0;
    static constexpr qsizetype defaultMaxItemBytes = 64 * 1024 * 1024;

    explicit WaylandSelectionReader(WaylandDataControl &dataControl, double snapshotSeconds = defaultSnapshotSeconds,
                                    qsizetype maxItemBytes = defaultMaxItemBytes);

    // Every type the owner of `selection` offers with its bytes, text first, the image last. A type that does not
    // arrive within the bound, or is larger than `maxItemBytes`, is left out and logged (by type, never with its
    // data); so are the ones after a type that timed out.
    QCoro::Task<QList<WaylandDataControl::Representation>> readAll(WaylandDataControl::Selection selection);
    // The owner's text; none when there is no entry, no text type, or no answer within the bound.
    QCoro::Task<std::optional<QString>> readText(WaylandDataControl::Selection selection);

private:
    WaylandDataControl &m_dataControl;
    double m_snapshotSeconds;
    qsizetype m_maxItemBytes;
};
