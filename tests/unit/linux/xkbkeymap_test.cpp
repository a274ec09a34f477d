// Finding the key for a symbol in a keymap of one or more layouts: the preferred group first, then the others, so
// that Ctrl+V reaches a program while a layout without Latin letters is active; a keymap's text compiles back into
// the same keymap.
#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/wayland/keyboardlayoutnames.h"
#include "platform/linux/wayland/xkbkeymap.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// Compiles a keymap from a layout and a variant, leaving the other two names empty. A failure is
// reported, and a US keymap is returned instead so the remaining checks can run.
XkbKeymap compiled(const QString &layout, const QString &variant = {})
{
    std::optional<XkbKeymap> keymap = XkbKeymap::fromNames({{}, layout, variant, {}});
    EXPECT_TRUE(keymap) << layout.toStdString();
    return keymap ? std::move(*keymap) : *XkbKeymap::fromNames({{}, QStringLiteral("us"), {}, {}});
}

TEST(XkbKeymapTest, FindsTheKeyInThePreferredGroupElseInTheFirstThatHasIt)
{
    struct Row
    {
        const char *name;
        QString layout;
        QString variant;
        quint32 keysym;
        quint32 preferredGroup;
        quint32 eventCode;
        quint32 group;
    };
    // The preferred group is searched first, then the others in order. With us,ru and group 1
    // preferred, Russian has no v, so group 0 gives KEY_V. With ru,us and group 0 preferred, v is
    // found in group 1. Dvorak's v sits on the key whose event code is KEY_DOT. A preferred group
    // that does not exist, as 3 in a one-group keymap, still finds group 0. Insert is expected in
    // group 0 even with group 1 preferred.
    const Row rows[] = {
        {"us: V", QStringLiteral("us"), {}, XKB_KEY_v, 0, KEY_V, 0},
        {"a preferred group the keymap lacks", QStringLiteral("us"), {}, XKB_KEY_v, 3, KEY_V, 0},
        {"German: Z sits where US has Y", QStringLiteral("de"), {}, XKB_KEY_z, 0, KEY_Y, 0},
        {"Russian active: V from the Latin group", QStringLiteral("us,ru"), {}, XKB_KEY_v, 1, KEY_V, 0},
        {"Russian first: V from the second group", QStringLiteral("ru,us"), {}, XKB_KEY_v, 0, KEY_V, 1},
        {"Dvorak active: V where Dvorak has it", QStringLiteral("us,us"), QStringLiteral(",dvorak"), XKB_KEY_v, 1,
         KEY_DOT, 1},
        {"Insert in a two-group keymap", QStringLiteral("us,ru"), {}, XKB_KEY_Insert, 1, KEY_INSERT, 0},
    };
    for (const Row &row : rows) {
        const XkbKeymap keymap = compiled(row.layout, row.variant);
        const std::optional<XkbKeymap::Key> key = keymap.find(row.keysym, row.preferredGroup);
        ASSERT_TRUE(key) << row.name;
        EXPECT_EQ(key->eventCode, row.eventCode) << row.name;
        EXPECT_EQ(key->group, row.group) << row.name;
    }
    EXPECT_FALSE(compiled(QStringLiteral("ru")).find(XKB_KEY_v, 0)) << "no key types a Latin v in Russian alone";
}

TEST(XkbKeymapTest, ModifierFlagsBecomeTheKeymapsModifiers)
{
    const XkbKeymap keymap = compiled(QStringLiteral("us"));
    // modifierMask turns MacVirtualKeys flags into this keymap's modifier bits.
    const quint32 control = keymap.modifierMask(MacVirtualKeys::controlMask);
    const quint32 shift = keymap.modifierMask(MacVirtualKeys::shiftMask);
    const quint32 alt = keymap.modifierMask(MacVirtualKeys::optionMask);
    EXPECT_NE(control, 0U);
    EXPECT_NE(shift, 0U);
    EXPECT_NE(alt, 0U);
    // Control and Shift must be separate bits, so that combined flags can be ORed without
    // collision, as the Command | Shift check below shows.
    EXPECT_EQ(control & shift, 0U);
    EXPECT_EQ(keymap.modifierMask(MacVirtualKeys::commandMask), control) << "Command is Control on Linux";
    EXPECT_EQ(keymap.modifierMask(MacVirtualKeys::commandMask | MacVirtualKeys::shiftMask), control | shift);
    // No flags give no bits.
    EXPECT_EQ(keymap.modifierMask(0), 0U);
}

TEST(XkbKeymapTest, TextCompilesBackToTheSameKeymap)
{
    const XkbKeymap keymap = compiled(QStringLiteral("us,ru"));
    // text() serialises the keymap and fromText compiles it again. Equal text and two groups show
    // that the round trip loses nothing.
    const std::optional<XkbKeymap> again = XkbKeymap::fromText(keymap.text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), keymap.text());
    EXPECT_EQ(again->groupCount(), 2U);
    // Malformed text gives nullopt rather than a keymap.
    EXPECT_FALSE(XkbKeymap::fromText("xkb_keymap { nonsense"));
}

} // namespace
