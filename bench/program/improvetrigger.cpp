/*
 * Implements the two ImproveTrigger kinds. On X11, XTest sends key chords. On sway, a
 * virtual-keyboard helper takes commands on its standard input, and the improve action is a
 * detached run of the program with --improve. Each factory returns null when its input path does
 * not come up.
 */
#include "improvetrigger.h"

#include "child.h"
#include "xtestkeys.h"

#include <QProcess>

#include <cstdio>

namespace {

// X keysyms of the keys pressed (X11/keysym.h spells them XK_Control_L, XK_Shift_L, XK_a, XK_i).
constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t shiftKey = 0xffe1;
constexpr xcb_keysym_t aKey = 0x61;
constexpr xcb_keysym_t iKey = 0x69;

class XTestTrigger : public ImproveTrigger
{
public:
    bool usable() const { return m_keys.usable(); }
    void selectAll() override { m_keys.chord({controlKey, aKey}); }
    void improve() override { m_keys.chord({controlKey, shiftKey, iKey}); }

private:
    XTestKeys m_keys;
};

class SwayTrigger : public ImproveTrigger
{
public:
    SwayTrigger()
        : m_keyboard(QStringLiteral(WAYLAND_TEST_KEYBOARD), {})
    {}

    // Waits up to the default 15 s for the helper's ready line; forSway relies on this to reject a
    // keyboard that did not start.
    bool usable() { return m_keyboard.waitForOutput("ready\n"); }
    void selectAll() override
    {
        // Only output after this length counts, so an acknowledgement from an earlier run cannot
        // end the wait at once.
        const qsizetype answered = m_keyboard.output().size();
        m_keyboard.writeLine("combo ctrl+a");
        // The wait's result is ignored; the caller checks the selection itself.
        waitUntil([&] { return m_keyboard.output().indexOf("ok combo ctrl+a", answered) >= 0; }, 5000);
    }
    void improve() override
    {
        // Detached, so the call does not wait for the command, and the command's process start
        // falls inside the measured time.
        QProcess::startDetached(QStringLiteral(LUMORA_PROMPT_PATH), {QStringLiteral("--improve")});
    }

private:
    Child m_keyboard;
};

} // namespace

ImproveTrigger::~ImproveTrigger() = default;

std::unique_ptr<ImproveTrigger> ImproveTrigger::forX11()
{
    auto trigger = std::make_unique<XTestTrigger>();
    if (!trigger->usable()) {
        std::fprintf(stderr, "improve-bench: no X11 connection with XTest\n");
        return nullptr;
    }
    return trigger;
}

std::unique_ptr<ImproveTrigger> ImproveTrigger::forSway()
{
    auto trigger = std::make_unique<SwayTrigger>();
    if (!trigger->usable()) {
        std::fprintf(stderr, "improve-bench: the session's virtual keyboard did not start\n");
        return nullptr;
    }
    return trigger;
}
