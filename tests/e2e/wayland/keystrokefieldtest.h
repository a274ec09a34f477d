#pragma once

#include "fieldprogram.h"
#include "platform/keyboardevents.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "support/runtask.h"

#include <QString>

#include <gtest/gtest.h>

// The keystroke tests' fixture: one keyboard of the program, of type `Keyboard`, on one compositor connection for
// the whole suite (made by `openKeyboard` in the suite's set-up), and a fresh field of the test's toolkit holding
// `initialText` for each test.
template <typename Keyboard>
class KeystrokeFieldTest : public ::testing::TestWithParam<FieldProgram::Kind>
{
protected:
    static void openKeyboard(const char *whyMissing)
    {
        s_connection = WaylandConnection::open().release();
        ASSERT_NE(s_connection, nullptr) << "no compositor at WAYLAND_DISPLAY";
        s_keyboard = Keyboard::create(*s_connection).release();
        ASSERT_NE(s_keyboard, nullptr) << whyMissing;
    }

    static void TearDownTestSuite()
    {
        delete s_keyboard;
        s_keyboard = nullptr;
        delete s_connection;
        s_connection = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_keyboard, nullptr);
        ASSERT_TRUE(m_field.start(GetParam(), initialText)) << GetParam().name;
    }

    static bool post(int keyCode, quint64 flags) { return runTask(s_keyboard->postKeystroke(keyCode, flags)); }

    // Selects the field's text and pastes over it twice: with Ctrl+V, then with Shift+Insert.
    void pasteWithCtrlVAndShiftInsert()
    {
        setClipboard(QStringLiteral("pasted with ctrl v"));
        ASSERT_TRUE(post(KeyboardEvents::selectAllKey, KeyboardEvents::commandMask));
        ASSERT_TRUE(post(KeyboardEvents::pasteKey, KeyboardEvents::commandMask));
        EXPECT_EQ(m_field.waitForText(QStringLiteral("pasted with ctrl v")), QStringLiteral("pasted with ctrl v"));

        setClipboard(QStringLiteral("pasted with shift insert"));
        ASSERT_TRUE(post(KeyboardEvents::selectAllKey, KeyboardEvents::commandMask));
        ASSERT_TRUE(post(KeyboardEvents::insertKey, KeyboardEvents::shiftMask));
        EXPECT_EQ(m_field.waitForText(QStringLiteral("pasted with shift insert")),
                  QStringLiteral("pasted with shift insert"));
    }

    static inline const QString initialText = QStringLiteral("teh quick brown fox");
    static inline WaylandConnection *s_connection = nullptr;
    static inline Keyboard *s_keyboard = nullptr;
    FieldProgram m_field;
};
