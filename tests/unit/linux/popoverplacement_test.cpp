/*
 * Checks popoverFrame, which places a popover of fixed size beside a tray icon's rectangle, or
 * beside the pointer when the icon is absent or empty, and keeps it inside the available screen
 * area. The popover goes below the icon when it fits there and above it otherwise. Each row gives
 * the inputs and the exact frame expected. The loop also checks that the frame lies inside the
 * screen whenever the screen can hold the whole popover.
 */
#include "platform/linux/desktop/popoverplacement.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// A 1280 x 800 screen with a 32-high panel at the top or at the bottom.
const QRect belowTopPanel(0, 32, 1280, 768);
const QRect aboveBottomPanel(0, 0, 1280, 768);
const QSize popover(500, 520);

TEST(PopoverPlacement, OpensBesideTheIconOrThePointerAndStaysOnTheScreen)
{
    struct Case
    {
        const char *name;
        std::optional<QRect> icon;
        QPoint pointer;
        QRect available;
        QRect expected;
    };
    // In these rows the frame is centred on the icon's QRect centre and sits 4 pixels past its
    // edge. The middle icon at x 630, width 22, has centre (630 + 651) / 2 = 640, so the frame
    // starts at 640 - 250 = 390. The right-end icon ends at y 1 + 30 = 31, so its top is 35. The
    // pointer counts as a one-pixel rectangle: 100 + 1 + 4 = 105.
    const QList<Case> cases = {
        {"under an icon in the middle of a top panel, below the panel",
         QRect(630, 5, 22, 22),
         {},
         belowTopPanel,
         QRect(390, 32, 500, 520)},
        {"under an icon at the right end, pulled left",
         QRect(1257, 1, 22, 30),
         {},
         belowTopPanel,
         QRect(780, 35, 500, 520)},
        {"under an icon at the left end, pulled right", QRect(2, 1, 22, 30), {}, belowTopPanel, QRect(0, 35, 500, 520)},
        {"over an icon of a bottom panel", QRect(1200, 772, 22, 22), {}, aboveBottomPanel, QRect(780, 248, 500, 520)},
        {"at the pointer without an icon", std::nullopt, QPoint(640, 100), belowTopPanel, QRect(390, 105, 500, 520)},
        {"an empty icon place counts as none", QRect(), QPoint(640, 100), belowTopPanel, QRect(390, 105, 500, 520)},
        {"at a pointer low on the screen, above it", std::nullopt, QPoint(100, 700), belowTopPanel,
         QRect(0, 176, 500, 520)},
        {"on a screen smaller than the popover, its top visible",
         QRect(700, 0, 22, 22),
         {},
         QRect(0, 24, 600, 400),
         QRect(100, 24, 500, 520)},
        {"on a second screen to the right",
         QRect(2500, 2, 22, 22),
         {},
         QRect(1280, 28, 1920, 1052),
         QRect(2260, 28, 500, 520)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QRect frame = popoverFrame(popover, row.icon, row.pointer, row.available);
        EXPECT_EQ(frame, row.expected);
        // Containment is required only when the screen can hold the whole popover. The 600 x 400
        // screen cannot, so there the frame only keeps its top edge on the screen, at y 24.
        if (row.available.width() >= popover.width() && row.available.height() >= popover.height()) {
            EXPECT_TRUE(row.available.contains(frame));
        }
    }
}

} // namespace
