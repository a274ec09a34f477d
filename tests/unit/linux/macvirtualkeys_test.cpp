// The program's key numbering and X keysyms, both ways: every key a shortcut can be recorded with comes back to
// the same code, and the keys people press most map to the codes the defaults use.
#include "platform/linux/macvirtualkeys.h"

#include <QList>

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(MacVirtualKeysTest, EveryTranslatedCodeComesBackFromItsKeysym)
{
    int translated = 0;
    for (int code = 0; code < 128; ++code) {
        const std::optional<quint32> keysym = MacVirtualKeys::keysym(code);
        if (!keysym) {
            continue;
        }
        ++translated;
        EXPECT_EQ(MacVirtualKeys::keyCode(*keysym), std::optional<int>(code)) << "code " << code;
    }
    EXPECT_GT(translated, 0);
}

TEST(MacVirtualKeysTest, PressedKeysGiveTheStoredCodes)
{
    struct Row
    {
        quint32 keysym;
        std::optional<int> code;
    };
    const QList<Row> rows = {
        {XK_i, 34},
        {XK_I, 34}, // a shifted letter is still its key
        {XK_u, 32},
        {XK_k, 40},
        {XK_0, 29},
        {XK_F1, 122},
        {XK_space, 49},
        {XK_Return, 36},
        {XK_slash, 44},
        {XK_Left, 123},
        {XK_KP_Enter, 52},
        {XK_Escape, 53},
        {XK_Shift_L, std::nullopt},
        {XK_Cyrillic_a, std::nullopt},
        {0, std::nullopt},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(MacVirtualKeys::keyCode(row.keysym), row.code) << "keysym 0x" << std::hex << row.keysym;
    }
}

} // namespace
