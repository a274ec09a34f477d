/*
 * Checks the panel that tells the user how to bind the program's two actions in the desktop's own
 * settings. A FakeGlobalShortcuts declares the improve and voice actions with their defaults. Each
 * ShortcutSettingsModel, built from it and a Setup (desktop kind, command name, pasteboard and,
 * when given, custom key bindings), exposes a ShortcutBindingModel. The tests cover the intro and
 * config lines for each desktop, lines that follow recorded or removed combinations, copying to
 * the fake pasteboard, and creating GNOME custom shortcuts through a fake that records each batch
 * or reports a set failure.
 */
#include "app/hotkeymanager.h"
#include "fakes/fakecustomkeybindings.h"
#include "fakes/fakedesktop.h"
#include "runtime/manualscheduler.h"
#include "ui/models/settings/shortcutsettingsmodel.h"

#include <gtest/gtest.h>

namespace {

using KeyBindingInstructions::Desktop;

// The shortcuts as a desktop names them: Ctrl+Shift+I for the improve default, Ctrl+Shift+U for voice, F5 for 96.
QString keyNames(KeyCombination combination)
{
    QStringList parts;
    // The bits are read in a fixed order, Ctrl then Alt then Shift, whatever order they sit in:
    // 0x120000 gives "Ctrl+Shift".
    if (combination.modifiers & 0x100000) {
        parts << QStringLiteral("Ctrl");
    }
    if (combination.modifiers & 0x80000) {
        parts << QStringLiteral("Alt");
    }
    if (combination.modifiers & 0x20000) {
        parts << QStringLiteral("Shift");
    }
    // Only these three codes have names. Any other prints as "key N", so 40 gives "key 40".
    const QHash<int, QString> keys{{34, QStringLiteral("I")}, {32, QStringLiteral("U")}, {96, QStringLiteral("F5")}};
    parts << keys.value(combination.keyCode, QStringLiteral("key %1").arg(combination.keyCode));
    return parts.join(u'+');
}

class ShortcutBindingModelTest : public ::testing::Test
{
protected:
    // Both actions are declared with their defaults and triggers that do nothing before any model
    // is built, so every model sees two shortcuts.
    ShortcutBindingModelTest()
    {
        // With this installed, the fake names combinations the way a desktop does, which the GNOME
        // and other-desktop lines below depend on.
        shortcuts.keyNames = keyNames;
        shortcuts.declare(HotKeyManager::improveText, HotKeyManager::improveTextDefault, [] {});
        shortcuts.declare(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault, [] {});
    }

    ShortcutBindingModel::Setup setup(Desktop desktop)
    {
        // Every setup uses the command lumora-prompt, which appears in each expected line, and the
        // shared pasteboard. Custom key bindings are not given here.
        return {desktop, QStringLiteral("lumora-prompt"), &pasteboard};
    }

    ManualScheduler scheduler;
    FakePasteboard pasteboard{scheduler};
    FakeGlobalShortcuts shortcuts;
};

TEST_F(ShortcutBindingModelTest, EachDesktopGetsItsLinesAndWhereToPutThem)
{
    struct Row
    {
        Desktop desktop;
        const char *introPart;
        const char *lines;
    };
    const Row rows[] = {
        {Desktop::Sway, "Add these lines to your sway config (~/.config/sway/config)",
         "bindsym ctrl+shift+i exec lumora-prompt --improve\nbindsym ctrl+shift+u exec lumora-prompt --voice"},
        {Desktop::Hyprland, "~/.config/hypr/hyprland.conf",
         "bind = CTRL SHIFT, i, exec, lumora-prompt --improve\nbind = CTRL SHIFT, u, exec, lumora-prompt --voice"},
        {Desktop::River, "river init script",
         "riverctl map normal Control+Shift i spawn 'lumora-prompt --improve'\n"
         "riverctl map normal Control+Shift u spawn 'lumora-prompt --voice'"},
        {Desktop::Gnome, "Custom Shortcuts",
         "Ctrl+Shift+I: lumora-prompt --improve\nCtrl+Shift+U: lumora-prompt --voice"},
        {Desktop::OtherWayland, "in its keyboard settings",
         "Ctrl+Shift+I: lumora-prompt --improve\nCtrl+Shift+U: lumora-prompt --voice"},
    };
    // Each desktop gets a fresh model. Only part of the intro is checked, but the lines are
    // checked exactly: improve first, joined by a newline.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.introPart);
        ShortcutSettingsModel settings(shortcuts, setup(row.desktop));
        const ShortcutBindingModel &binding = *settings.binding();
        EXPECT_TRUE(binding.needed());
        EXPECT_TRUE(binding.intro().contains(QString::fromUtf8(row.introPart))) << binding.intro().toStdString();
        EXPECT_EQ(binding.lines(), QString::fromUtf8(row.lines));
    }

    // On a desktop where the program registers the shortcuts itself, no binding is needed and
    // there are no lines.
    ShortcutSettingsModel registering(shortcuts, setup(Desktop::Registers));
    EXPECT_FALSE(registering.binding()->needed());
    EXPECT_TRUE(registering.binding()->lines().isEmpty());
}

TEST_F(ShortcutBindingModelTest, LinesFollowTheUsersCombinations)
{
    ShortcutSettingsModel settings(shortcuts, setup(Desktop::Sway));
    int changes = 0;
    // Counts changed signals. At least one is required, not an exact number.
    QObject::connect(settings.binding(), &ShortcutBindingModel::changed, [&changes] { ++changes; });

    // Alt+F5 recorded for voice input (native key 104 is virtual key 96 in the fake); improve removed.
    settings.startRecording(HotKeyManager::voiceInput);
    // The fake maps native 104 to virtual 96, which keyNames calls F5, so sway writes "alt+F5".
    ASSERT_TRUE(settings.recordKey(104, 0x01000034, ShortcutSettingsModel::altModifier));
    // A change made directly on the fake is picked up by refresh. With improve's combination
    // removed, only the voice line is left.
    shortcuts.setCombination(HotKeyManager::improveText, std::nullopt);
    settings.binding()->refresh();

    EXPECT_GE(changes, 1);
    EXPECT_EQ(settings.binding()->lines(), QStringLiteral("bindsym alt+F5 exec lumora-prompt --voice"));
}

TEST_F(ShortcutBindingModelTest, CopyPutsTheLinesOnTheClipboard)
{
    ShortcutSettingsModel settings(shortcuts, setup(Desktop::Sway));
    // copy writes the current lines to the pasteboard and sets a confirmation message.
    settings.binding()->copy();

    EXPECT_EQ(pasteboard.string(), settings.binding()->lines());
    EXPECT_EQ(settings.binding()->message(), QStringLiteral("Copied to the clipboard."));
}

// On GNOME the program can add the shortcuts to GNOME's own custom shortcuts; what it adds runs the actions with the
// combinations as GNOME writes them, and a desktop that refuses leaves its message.
TEST_F(ShortcutBindingModelTest, GnomeShortcutsAreCreatedInTheDesktopsSettings)
{
    FakeCustomKeyBindings desktop;
    ShortcutBindingModel::Setup gnome = setup(Desktop::Gnome);
    gnome.customKeyBindings = &desktop;
    ShortcutSettingsModel settings(shortcuts, gnome);
    ShortcutBindingModel &binding = *settings.binding();
    // Creating needs a GNOME desktop with custom key bindings given. Sway below has them too and
    // still cannot create.
    ASSERT_TRUE(binding.canCreate());
    EXPECT_TRUE(binding.intro().contains(u"Create them as custom shortcuts here")) << binding.intro().toStdString();

    binding.createInDesktop();
    // One call adds one batch holding both bindings, each with an id, title, command and GNOME
    // accelerator, for example "<Control><Shift>i" for Ctrl+Shift+I.
    ASSERT_EQ(desktop.added.size(), 1);
    EXPECT_EQ(desktop.added.at(0),
              (QList<CustomKeyBindings::Binding>{
                  {QStringLiteral("lumora-prompt-improve"), QStringLiteral("Lumora Prompt: Improve Selected Text"),
                   QStringLiteral("lumora-prompt --improve"), QStringLiteral("<Control><Shift>i")},
                  {QStringLiteral("lumora-prompt-voice"), QStringLiteral("Lumora Prompt: Voice Recording"),
                   QStringLiteral("lumora-prompt --voice"), QStringLiteral("<Control><Shift>u")}}));
    EXPECT_FALSE(binding.isCreating());
    EXPECT_EQ(binding.message(), QStringLiteral("Created the shortcuts in GNOME's keyboard settings."));

    desktop.failure = QStringLiteral("GNOME's keyboard settings could not be changed.");
    binding.createInDesktop();
    // On failure, the desktop's own text becomes the message.
    EXPECT_EQ(binding.message(), *desktop.failure);

    // Elsewhere there is nothing to create.
    ShortcutBindingModel::Setup sway = setup(Desktop::Sway);
    sway.customKeyBindings = &desktop;
    ShortcutSettingsModel onSway(shortcuts, sway);
    EXPECT_FALSE(onSway.binding()->canCreate());
    onSway.binding()->createInDesktop();
    // The second batch is the failed GNOME attempt, which the fake still records. The call on sway
    // adds nothing.
    EXPECT_EQ(desktop.added.size(), 2);
}

} // namespace
