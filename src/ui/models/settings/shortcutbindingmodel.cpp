/*
 * Builds the binding card for desktops where the shortcuts must be bound in the desktop itself.
 * Each line combines GlobalShortcuts' current combination for a shortcut with the program command
 * plus --improve or --voice. KeyBindingInstructions writes it in the desktop's configuration
 * syntax, or it falls back to "keys: command". copy puts the lines on the pasteboard. On GNOME
 * with custom key bindings available, createInDesktop runs a detached coroutine that adds them and
 * reports the result in message. refresh must be called when combinations change, because lines is
 * re-read only on changed.
 */
#include "ui/models/settings/shortcutbindingmodel.h"

#include "app/hotkeymanager.h"
#include "platform/customkeybindings.h"
#include "platform/globalshortcuts.h"
#include "platform/pasteboard.h"
#include "runtime/tasks.h"

#include <QPointer>

using KeyBindingInstructions::Desktop;

ShortcutBindingModel::ShortcutBindingModel(GlobalShortcuts &shortcuts, Setup setup, QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_setup(std::move(setup))
{}

bool ShortcutBindingModel::needed() const
{
    return m_setup.desktop != Desktop::Registers;
}

QString ShortcutBindingModel::title() const
{
    const QString desktop = KeyBindingInstructions::desktopName(m_setup.desktop);
    // An empty desktop name gives the generic title.
    return desktop.isEmpty() ? QStringLiteral("Set Up the Shortcuts in Your Desktop")
                             : QStringLiteral("Set Up the Shortcuts in %1").arg(desktop);
}

QString ShortcutBindingModel::intro() const
{
    // The refusal sentence is built in every case but used only for sway, Hyprland, river and
    // GNOME. Other Wayland desktops get their own sentence, and a registering desktop gets an
    // empty intro.
    const QString refusal = QStringLiteral("%1 does not let programs register global shortcuts. ")
                                .arg(KeyBindingInstructions::desktopName(m_setup.desktop));
    switch (m_setup.desktop) {
    case Desktop::Sway:
        return refusal + QStringLiteral("Add these lines to your sway config (~/.config/sway/config), then reload it "
                                        "with \"swaymsg reload\":");
    case Desktop::Hyprland:
        return refusal + QStringLiteral("Add these lines to ~/.config/hypr/hyprland.conf; Hyprland applies them "
                                        "when the file is saved:");
    case Desktop::River:
        return refusal + QStringLiteral("Add these lines to your river init script (~/.config/river/init), and run "
                                        "them once to use them now:");
    case Desktop::Gnome:
        // The GNOME text offers creating the shortcuts here only when canCreate holds.
        return refusal +
               (canCreate() ? QStringLiteral("Create them as custom shortcuts here, or add them yourself ")
                            : QStringLiteral("Add them ")) +
               QStringLiteral("in Settings › Keyboard › View and Customize Shortcuts › Custom Shortcuts, with these "
                              "keys and commands:");
    case Desktop::OtherWayland:
        return QStringLiteral("This desktop does not let programs register global shortcuts. Bind these keys to "
                              "these commands in its keyboard settings:");
    case Desktop::Registers:
        break;
    }
    return {};
}

QString ShortcutBindingModel::line(const QString &name, const QString &argument) const
{
    const std::optional<KeyCombination> combination = m_shortcuts.combination(name);
    // An unset shortcut yields an empty line, which lines() then drops.
    if (!combination) {
        return {};
    }
    const QString keys = m_shortcuts.displayText(*combination);
    // The command is the program command, a space and the action's argument, e.g. "<command>
    // --voice".
    const KeyBindingInstructions::Binding binding{*combination, KeyBindingInstructions::keyNameOf(keys),
                                                  m_setup.command + u' ' + argument};
    // Without a key name no configuration line can be written, so the "keys: command" fallback
    // below is used.
    const QString configured =
        binding.keyName.isEmpty() ? QString() : KeyBindingInstructions::configurationLine(m_setup.desktop, binding);
    // Desktops without a configuration file take the key and the command in their settings.
    return configured.isEmpty() ? QStringLiteral("%1: %2").arg(keys, binding.command) : configured;
}

QString ShortcutBindingModel::lines() const
{
    if (!needed()) {
        return {};
    }
    QStringList lines{line(HotKeyManager::improveText, QStringLiteral("--improve")),
                      line(HotKeyManager::voiceInput, QStringLiteral("--voice"))};
    // Dropping the empty lines means one unset shortcut leaves a single line, and two unset
    // shortcuts leave an empty string.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void ShortcutBindingModel::copy()
{
    // Without a pasteboard, or with nothing to copy, no message is set and no signal fires.
    if (m_setup.pasteboard == nullptr || lines().isEmpty()) {
        return;
    }
    m_setup.pasteboard->setString(lines(), false);
    m_message = QStringLiteral("Copied to the clipboard.");
    Q_EMIT changed();
}

void ShortcutBindingModel::refresh()
{
    // The message refers to the old lines, so it is cleared along with the refresh.
    m_message.clear();
    Q_EMIT changed();
}

bool ShortcutBindingModel::canCreate() const
{
    return m_setup.desktop == Desktop::Gnome && m_setup.customKeyBindings != nullptr;
}

void ShortcutBindingModel::createInDesktop()
{
    // m_isCreating blocks a second add while one is still pending.
    if (!canCreate() || m_isCreating) {
        return;
    }
    startDetached(create(), QStringLiteral("Settings"), QStringLiteral("Creating GNOME's custom shortcuts"));
}

QCoro::Task<> ShortcutBindingModel::create()
{
    struct Action
    {
        QString name;
        QString id;
        QString title;
        QString argument;
    };
    const Action actions[] = {
        {HotKeyManager::improveText, QStringLiteral("lumora-prompt-improve"),
         QStringLiteral("Lumora Prompt: Improve Selected Text"), QStringLiteral("--improve")},
        {HotKeyManager::voiceInput, QStringLiteral("lumora-prompt-voice"),
         QStringLiteral("Lumora Prompt: Voice Recording"), QStringLiteral("--voice")},
    };
    QList<CustomKeyBindings::Binding> bindings;
    // A shortcut without a combination, or whose key has no name, is left out. The list may end up
    // empty and is still handed to add.
    for (const Action &action : actions) {
        const std::optional<KeyCombination> combination = m_shortcuts.combination(action.name);
        const QString key =
            combination ? KeyBindingInstructions::keyNameOf(m_shortcuts.displayText(*combination)) : QString();
        if (!key.isEmpty()) {
            const QString command = m_setup.command + u' ' + action.argument;
            bindings.append({action.id, action.title, command,
                             KeyBindingInstructions::gnomeAccelerator({*combination, key, command})});
        }
    }
    // The busy state and the cleared message are published before the await, so the view reflects
    // the pending add.
    m_isCreating = true;
    m_message.clear();
    Q_EMIT changed();
    // Guards against the model being destroyed while add is pending.
    const QPointer<ShortcutBindingModel> self(this);
    QCoro::Task<std::optional<QString>> adding = m_setup.customKeyBindings->add(bindings);
    const std::optional<QString> failure = co_await std::move(adding);
    if (!self) {
        co_return;
    }
    m_isCreating = false;
    // add reports a failure as its message, and no value means success.
    m_message = failure.value_or(QStringLiteral("Created the shortcuts in GNOME's keyboard settings."));
    Q_EMIT changed();
}
