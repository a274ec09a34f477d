// KdeFakeInputKeyboard on KWin (tools/test-session --kwin): KWin offers fake-input only to a program whose desktop
// entry grants it, and without it the program says that it cannot send keystrokes; granted, Select All, Copy and Paste
// reach a GTK 3 entry and a Qt line edit, also while the user still holds the shortcut's modifiers.
#include "keystrokefieldtest.h"
#include "platform/linux/wayland/kdefakeinputkeyboard.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandkeystrokes.h"
#include "protocols/fake-input-client-protocol.h"
#include "support/qtprinters.h"
#include "support/runtask.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace {

constexpr quint64 command = KeyboardEvents::commandMask;
constexpr quint64 shift = KeyboardEvents::shiftMask;

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/lumora-prompt.desktop");
}

// Installs the program's desktop entry, with its grant of fake-input, for this test program, as ./dev run does for
// the program.
bool grantFakeInput()
{
    return QProcess::execute(QStringLiteral(INSTALL_DESKTOP_ENTRY), {QCoreApplication::applicationFilePath()}) == 0;
}

TEST(KdeFakeInputGrantTest, OfferedOnlyToAProgramWhoseDesktopEntryGrantsIt)
{
    QFile::remove(entryPath());
    const std::unique_ptr<WaylandConnection> ungranted = WaylandConnection::open();
    ASSERT_NE(ungranted, nullptr) << "no compositor at WAYLAND_DISPLAY";
    EXPECT_FALSE(ungranted->offers(org_kde_kwin_fake_input_interface));
    EXPECT_EQ(KdeFakeInputKeyboard::create(*ungranted), nullptr);
    const WaylandKeystrokes none = WaylandKeystrokes::choose(*ungranted);
    EXPECT_EQ(none.keyboard, nullptr);
    EXPECT_TRUE(none.missing.contains(QStringLiteral("org_kde_kwin_fake_input"))) << none.missing.toStdString();

    ASSERT_TRUE(grantFakeInput());
    const std::unique_ptr<WaylandConnection> granted = WaylandConnection::open();
    ASSERT_NE(granted, nullptr);
    EXPECT_TRUE(granted->offers(org_kde_kwin_fake_input_interface));
    const WaylandKeystrokes chosen = WaylandKeystrokes::choose(*granted);
    EXPECT_NE(dynamic_cast<KdeFakeInputKeyboard *>(chosen.keyboard.get()), nullptr);
    EXPECT_TRUE(chosen.missing.isEmpty());
}

class KdeFakeInputKeyboardTest : public KeystrokeFieldTest<KdeFakeInputKeyboard>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(grantFakeInput());
        openKeyboard("KWin did not grant fake-input");
    }
};

TEST_P(KdeFakeInputKeyboardTest, SelectAllCopyAndPasteReachTheField)
{
    EXPECT_EQ(copiedFieldText(*s_keyboard), initialText) << "Ctrl+A, Ctrl+C";

    pasteWithCtrlVAndShiftInsert();
}

TEST_P(KdeFakeInputKeyboardTest, ModifiersTheUserStillHoldsDoNotMixIn)
{
    // The user's keyboard: fake-input of a connection of its own, which KWin runs through the same modifier state as
    // every keyboard. It still holds Ctrl+Shift of the shortcut.
    const std::unique_ptr<WaylandConnection> user = WaylandConnection::open();
    ASSERT_NE(user, nullptr);
    auto *userKeys = user->bind<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface, 4);
    ASSERT_NE(userKeys, nullptr);
    org_kde_kwin_fake_input_authenticate(userKeys, "user", "the user's keyboard");
    const quint32 held[] = {KEY_LEFTCTRL, KEY_LEFTSHIFT};
    for (quint32 key : held) {
        org_kde_kwin_fake_input_keyboard_key(userKeys, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    ASSERT_TRUE(user->roundtrip());

    EXPECT_EQ(copiedFieldText(*s_keyboard), initialText) << "Ctrl+Shift+A would select nothing in GTK";
    setClipboard(QStringLiteral("pasted while the user holds ctrl shift"));
    ASSERT_TRUE(post(KeyboardEvents::selectAllKey, command));
    ASSERT_TRUE(post(KeyboardEvents::pasteKey, command));
    EXPECT_EQ(m_field.waitForText(QStringLiteral("pasted while the user holds ctrl shift")),
              QStringLiteral("pasted while the user holds ctrl shift"));

    for (quint32 key : held) {
        org_kde_kwin_fake_input_keyboard_key(userKeys, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    org_kde_kwin_fake_input_destroy(userKeys);
    user->roundtrip();
}

INSTANTIATE_TEST_SUITE_P(KWin, KdeFakeInputKeyboardTest, ::testing::ValuesIn(FieldProgram::kinds()),
                         [](const ::testing::TestParamInfo<FieldProgram::Kind> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
