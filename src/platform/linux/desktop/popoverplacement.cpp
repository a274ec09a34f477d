#include "platform/linux/desktop/popoverplacement.h"

#include <algorithm>

namespace {

// Space between the icon and the popover.
constexpr int gap = 4;

} // namespace

QRect popoverFrame(QSize size, std::optional<QRect> anchor, QPoint pointer, QRect available)
{
    const QRect target = anchor && anchor->isValid() ? *anchor : QRect(pointer, QSize(1, 1));
    const bool opensUpwards = target.center().y() > available.center().y();
    const int x = target.center().x() - size.width() / 2;
    const int y = opensUpwards ? target.top() - gap - size.height() : target.bottom() + 1 + gap;
    // Kept inside the available area; a popover larger than the area keeps its top-left corner visible.
    const int left = std::max(available.left(), std::min(x, available.right() + 1 - size.width()));
    const int top = std::max(available.top(), std::min(y, available.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}
