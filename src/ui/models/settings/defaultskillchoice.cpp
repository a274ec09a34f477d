/*
 * Keeps the default-skill preference and builds the picker that edits it. At construction the
 * stored slug becomes the app state's starting and selected skill. Each new catalog list goes
 * through skillsListed, which records the names and moves the running choice to automatic
 * detection if the selected slug is missing. choices() is rebuilt from the catalog on every call,
 * and choose() writes only the stored value and the starting skill.
 */
#include "ui/models/settings/defaultskillchoice.h"

#include "app/generalpreferences.h"
#include "backend/appstate.h"
#include "platform/userdefaults.h"
#include "runtime/logger.h"
#include "ui/models/popover/skillcatalog.h"

#include <algorithm>

namespace {

const QString automaticTitle = QStringLiteral("Auto-detect");

// The backend's own skills, offered while the account's list is not known.
QList<PickerChoice> builtInSkills()
{
    return {{QStringLiteral("text-improvement"), QStringLiteral("Text Improvement")},
            {QStringLiteral("video-prompt"), QStringLiteral("Video Prompt")},
            {QStringLiteral("image-prompt"), QStringLiteral("Image Prompt")}};
}

} // namespace

DefaultSkillChoice::DefaultSkillChoice(UserDefaults &defaults, AppState &appState, SkillCatalog &catalog,
                                       QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_appState(appState)
    , m_catalog(catalog)
{
    // Both are set from the stored slug before any list has arrived; the connection below lets
    // skillsListed correct the selected one once a list does arrive.
    m_appState.setStartingSkill(stored());
    m_appState.setSelectedSkill(stored());
    connect(&m_catalog, &SkillCatalog::skillsChanged, this, &DefaultSkillChoice::skillsListed);
}

QString DefaultSkillChoice::stored() const
{
    return GeneralPreferences::defaultSkill(m_defaults);
}

PickerChoices DefaultSkillChoice::choices() const
{
    // Automatic detection is always entry 0. With an empty catalog the built-ins follow, e.g.
    // [auto, text-improvement, video-prompt, image-prompt]. Otherwise the account's skills follow,
    // in catalog order.
    QList<PickerChoice> offered{{AppState::automaticSkill, automaticTitle}};
    if (m_catalog.skills().isEmpty()) {
        offered += builtInSkills();
    }
    for (const SkillSummary &skill : m_catalog.skills()) {
        offered.append({skill.slug, skill.name});
    }
    // A stored slug missing from a loaded list shows as automatic, while the stored value is left
    // untouched. The shown name falls back to the slug when no name was ever recorded for it.
    const QString current = isOffered(stored()) ? stored() : AppState::automaticSkill;
    return PickerChoices::of(std::move(offered), current, m_skillNames.value(current, current));
}

void DefaultSkillChoice::choose(int index)
{
    const PickerChoices picker = choices();
    // An out-of-range index, or re-picking the entry already current, changes nothing and emits
    // nothing.
    if (index < 0 || index >= picker.entries.size() || index == picker.currentIndex) {
        return;
    }
    const QString slug = picker.entries.at(index).value;
    m_defaults.setValue(GeneralPreferences::defaultSkillKey, slug);
    m_appState.setStartingSkill(slug);
    Q_EMIT changed();
}

void DefaultSkillChoice::skillsListed()
{
    for (const SkillSummary &skill : m_catalog.skills()) {
        // Names are only added, never removed, so a custom skill that leaves the list still shows
        // by its last name.
        m_skillNames.insert(skill.slug, skill.name);
    }
    const QString &selected = m_appState.selectedSkill();
    if (!isOffered(selected)) {
        Log::line(u"Settings", QStringLiteral("The default skill \"%1\" is no longer offered; skills are detected "
                                              "automatically")
                                   .arg(selected));
        m_appState.setSelectedSkill(AppState::automaticSkill);
    }
    // This is emitted for every list, even when nothing fell back, because the entries themselves
    // may have changed.
    Q_EMIT changed();
}

// Automatic detection always is; a skill is unless the account's list has arrived without it.
bool DefaultSkillChoice::isOffered(const QString &slug) const
{
    const QList<SkillSummary> &skills = m_catalog.skills();
    return slug == AppState::automaticSkill || skills.isEmpty() ||
           std::any_of(skills.cbegin(), skills.cend(), [&](const SkillSummary &skill) { return skill.slug == slug; });
}
