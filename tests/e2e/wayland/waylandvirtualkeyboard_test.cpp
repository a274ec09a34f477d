// WaylandVirtualKeyboard in a headless sway session: shortcuts typed into a GTK 3 entry and a Qt line edit, each a
// program of its own with the focus, observed through the clipboard (read and written with wl-paste and wl-copy,
// which need no focus). A second virtual keyboard of the test plays the user's real keyboard: it holds the
// shortcut's modifiers, or has a second layout active, while the program types.
#include "keystrokefieldtest.h"
#include "platform/linux/wayland/keyboardlayoutnames.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandkeystrokes.h"
#include "platform/linux/wayland/waylandvirtualkeyboard.h"
#include "platform/linux/wayland/xkbkeymap.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"
#include "support/qtprinters.h"
#include "support/runtask.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

constexpr quint64 command = KeyboardEvents::commandMask;
constexpr quint64 shift = KeyboardEvents::shiftMask;

// The user's keyboard: a virtual keyboard on a connection of its own with the keymap of `layout`.
class UserKeyboard
{
public:
    explicit UserKeyboard(const QString &layout)
        : m_connection(WaylandConnection::open())
        , m_keymap(XkbKeymap::fromNames({{}, layout, {}, {}}))
    {
        if (!m_connection || !m_keymap) {
            return;
        }
        m_seat = m_connection->bind<wl_seat>(wl_seat_interface, 1);
        m_manager = m_connection->bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
        const QByteArray &text = m_keymap->text();
        const int fd = memfd_create("test-keymap", MFD_CLOEXEC);
        if (write(fd, text.constData(), size_t(text.size()) + 1) == ssize_t(text.size()) + 1) {
            zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           std::uint32_t(text.size()) + 1);
        }
        close(fd);
        m_connection->roundtrip();
    }
    ~UserKeyboard()
    {
        if (m_keyboard) {
            zwp_virtual_keyboard_v1_destroy(m_keyboard);
            zwp_virtual_keyboard_manager_v1_destroy(m_manager);
            wl_seat_destroy(m_seat);
            m_connection->roundtrip();
        }
    }
    UserKeyboard(const UserKeyboard &) = delete;
    UserKeyboard &operator=(const UserKeyboard &) = delete;

    bool ready() const { return m_keyboard != nullptr; }

    // Holds the keys down (modifier keys: their modifiers with them) in the layout group `group`.
    void hold(const QList<quint32> &keys, quint64 modifierFlags, quint32 group = 0)
    {
        for (quint32 key : keys) {
            zwp_virtual_keyboard_v1_key(m_keyboard, 0, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        }
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, m_keymap->modifierMask(modifierFlags), 0, 0, group);
        m_held = keys;
        m_connection->roundtrip();
    }
    void releaseAll(quint32 group = 0)
    {
        for (quint32 key : std::as_const(m_held)) {
            zwp_virtual_keyboard_v1_key(m_keyboard, 0, key, WL_KEYBOARD_KEY_STATE_RELEASED);
        }
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, group);
        m_held.clear();
        m_connection->roundtrip();
    }

private:
    std::unique_ptr<WaylandConnection> m_connection;
    std::optional<XkbKeymap> m_keymap;
    wl_seat *m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_manager = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    QList<quint32> m_held;
};

TEST(WaylandKeystrokesTest, ChoosesTheVirtualKeyboardWhereTheCompositorOffersIt)
{
    const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
    ASSERT_NE(connection, nullptr);
    const WaylandKeystrokes chosen = WaylandKeystrokes::choose(*connection);
    EXPECT_NE(dynamic_cast<WaylandVirtualKeyboard *>(chosen.keyboard.get()), nullptr);
    EXPECT_TRUE(chosen.missing.isEmpty());
}

class WaylandVirtualKeyboardTest : public KeystrokeFieldTest<WaylandVirtualKeyboard>
{
protected:
    static void SetUpTestSuite()
    {
        // The seat has no keyboard yet: the program's keyboard starts with the configured layout.
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        openKeyboard("the compositor offers no virtual keyboard");
    }

    // Lets the program's connection take in what the compositor sent meanwhile (a keymap of another keyboard).
    static void takeInCompositorEvents() { s_connection->roundtrip(); }

    static QString fieldText() { return copiedFieldText(*s_keyboard); }
};

TEST_P(WaylandVirtualKeyboardTest, SelectAllCopyPasteAndShiftInsertReachTheField)
{
    EXPECT_EQ(fieldText(), initialText) << "Ctrl+A, Ctrl+C";

    pasteWithCtrlVAndShiftInsert();
}

TEST_P(WaylandVirtualKeyboardTest, ModifiersTheUserStillHoldsDoNotMixIn)
{
    // The user still holds Ctrl+Shift of the shortcut: mixed in, Ctrl+A would become Ctrl+Shift+A (select nothing
    // in GTK) and Ctrl+C Ctrl+Shift+C (no copy).
    UserKeyboard user(QStringLiteral("us"));
    ASSERT_TRUE(user.ready());
    user.hold({KEY_LEFTCTRL, KEY_LEFTSHIFT}, command | shift);
    EXPECT_EQ(fieldText(), initialText);
    setClipboard(QStringLiteral("pasted while the user holds ctrl shift"));
    ASSERT_TRUE(post(KeyboardEvents::selectAllKey, command));
    ASSERT_TRUE(post(KeyboardEvents::pasteKey, command));
    EXPECT_EQ(m_field.waitForText(QStringLiteral("pasted while the user holds ctrl shift")),
              QStringLiteral("pasted while the user holds ctrl shift"));
    user.releaseAll();
}

TEST_P(WaylandVirtualKeyboardTest, PastesWhileALayoutWithoutLatinLettersIsActive)
{
    // The user's keyboard has Russian as the active group, second or first: the program's keyboard takes that
    // keymap and sends V in the group that has it.
    const struct
    {
        QString layout;
        quint32 activeGroup;
    } rows[] = {{QStringLiteral("us,ru"), 1}, {QStringLiteral("ru,us"), 0}};
    for (const auto &row : rows) {
        UserKeyboard user(row.layout);
        ASSERT_TRUE(user.ready());
        user.hold({}, 0, row.activeGroup);
        takeInCompositorEvents();

        const QString pasted = QStringLiteral("pasted with %1 active").arg(row.layout);
        setClipboard(pasted);
        ASSERT_TRUE(post(KeyboardEvents::selectAllKey, command));
        ASSERT_TRUE(post(KeyboardEvents::pasteKey, command));
        EXPECT_EQ(m_field.waitForText(pasted), pasted);
        user.releaseAll(row.activeGroup);
    }
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandVirtualKeyboardTest, ::testing::ValuesIn(FieldProgram::kinds()),
                         [](const ::testing::TestParamInfo<FieldProgram::Kind> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
