#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a popover of `size` opens: centred under the status icon at `anchor` (over it when the icon sits in the
// lower half of the screen, as on a bottom panel), or at `pointer` when the desktop does not say where its icon is;
// always wholly inside `available`, the screen's area without panels.
QRect popoverFrame(QSize size, std::optional<QRect> anchor, QPoint pointer, QRect available);
