/*
 * Backs the General tab. It forwards the launch-at-login switch to the autostart entry and reads
 * and writes the notifications flag in the user defaults. It relays the default-skill picker to
 * DefaultSkillChoice and exposes the build facts. The switch keeps its own copy of the entry's
 * state, taken at construction, after each change and whenever the tab is shown, so it shows what
 * is in effect.
 */
#include "ui/models/settings/generalsettingsmodel.h"

#include "app/generalpreferences.h"
#include "platform/launchatlogin.h"
#include "platform/userdefaults.h"
#include "ui/models/settings/defaultskillchoice.h"

GeneralSettingsModel::GeneralSettingsModel(UserDefaults &defaults, LaunchAtLogin &launchAtLogin,
                                           DefaultSkillChoice &defaultSkill, BuildFacts facts,
                                           std::function<void()> showAbout, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_launchAtLoginEntry(launchAtLogin)
    , m_defaultSkill(defaultSkill)
    , m_facts(std::move(facts))
    , m_showAbout(std::move(showAbout))
    , m_launchAtLogin(launchAtLogin.isEnabled())
{
    // Empty facts get fallbacks, so with both empty versionText reads "Version 1.0 (1)".
    if (m_facts.version.isEmpty()) {
        m_facts.version = QStringLiteral("1.0");
    }
    if (m_facts.build.isEmpty()) {
        m_facts.build = QStringLiteral("1");
    }
    // Both picker properties share defaultSkillChanged, so any change in DefaultSkillChoice makes
    // the view re-read the entries and the index.
    connect(&m_defaultSkill, &DefaultSkillChoice::changed, this, &GeneralSettingsModel::defaultSkillChanged);
}

void GeneralSettingsModel::setLaunchAtLogin(bool enabled)
{
    const bool done = m_launchAtLoginEntry.setEnabled(enabled);
    // The state is read back rather than copied from `enabled`, so a failed change leaves the
    // switch where the entry really is. A success empties the problem text.
    m_launchAtLogin = m_launchAtLoginEntry.isEnabled();
    m_launchAtLoginProblem = done      ? QString()
                             : enabled ? QStringLiteral("Lumora Prompt could not be added to the programs that start "
                                                        "at login.")
                                       : QStringLiteral("Lumora Prompt could not be removed from the programs that "
                                                        "start at login.");
    // Always: the switch has moved and must show the state in effect.
    Q_EMIT launchAtLoginChanged();
}

bool GeneralSettingsModel::showNotifications() const
{
    return GeneralPreferences::showNotifications(m_defaults);
}

void GeneralSettingsModel::setShowNotifications(bool show)
{
    // Writing the value already stored returns early, so no signal fires.
    if (show == showNotifications()) {
        return;
    }
    m_defaults.setValue(GeneralPreferences::showNotificationsKey, show);
    Q_EMIT showNotificationsChanged();
}

QVariantList GeneralSettingsModel::defaultSkillChoices() const
{
    return m_defaultSkill.choices().toVariantList();
}

int GeneralSettingsModel::defaultSkillIndex() const
{
    return int(m_defaultSkill.choices().currentIndex);
}

void GeneralSettingsModel::setDefaultSkillIndex(int index)
{
    m_defaultSkill.choose(index);
}

QString GeneralSettingsModel::versionText() const
{
    return QStringLiteral("Version %1 (%2)").arg(m_facts.version, m_facts.build);
}

void GeneralSettingsModel::tabShown()
{
    const bool enabled = m_launchAtLoginEntry.isEnabled();
    // This emits only when the entry changed outside the program since the last look. A problem
    // text from an earlier change is left as it was.
    if (enabled != m_launchAtLogin) {
        m_launchAtLogin = enabled;
        Q_EMIT launchAtLoginChanged();
    }
}

void GeneralSettingsModel::showAbout()
{
    if (m_showAbout) {
        m_showAbout();
    }
}
