/*
 * Backs the popover's dashboard: the typed prompt, the chosen skill (kept here) and the target
 * model (kept in the shared app state), the improvement run as a detached coroutine, and its
 * result or error. Picker lists are never stored. Each read rebuilds them from the catalog's
 * current lists and the current choice, so the entries and the index a view gets always agree.
 * Both the input text and the loading flag feed canImprove, so their setters compare it before and
 * after and signal only a real flip.
 */
#include "ui/models/popover/dashboardviewmodel.h"

#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "platform/pasteboard.h"
#include "runtime/error.h"
#include "runtime/tasks.h"
#include "ui/models/popover/pickerchoices.h"
#include "ui/models/popover/skillcatalog.h"

#include <QPointer>

namespace {

// Title of a chosen entry that is no longer offered, e.g. "Writer" becomes "Writer (no longer
// available)".
QString unavailable(const QString &name)
{
    return QStringLiteral("%1 (no longer available)").arg(name);
}

// "Auto-detect" always comes first, then the catalog's skills in their order. A chosen slug
// missing from the list is titled by its remembered name, or by the slug itself when no name was
// ever seen for it.
PickerChoices skillPickerChoices(const QList<SkillSummary> &skills, const QString &current,
                                 const QHash<QString, QString> &knownNames)
{
    QList<PickerChoice> offered{{AppState::automaticSkill, DashboardViewModel::automaticSkillTitle}};
    for (const SkillSummary &skill : skills) {
        offered.append({skill.slug, skill.name});
    }
    return PickerChoices::of(std::move(offered), current, unavailable(knownNames.value(current, current)));
}

PickerChoices modelPickerChoices(const QList<TargetModel> &models, const QString &current)
{
    QList<PickerChoice> offered;
    for (const TargetModel &model : models) {
        offered.append({model.id, model.name});
    }
    // "general" is no particular model: offered or not, it is what a fresh account starts with.
    const QString missing = current == AppState::generalTargetModel ? QStringLiteral("General") : unavailable(current);
    // When the catalog does list "general", PickerChoices finds it among the offered entries and
    // this title goes unused.
    return PickerChoices::of(std::move(offered), current, missing);
}

} // namespace

DashboardViewModel::DashboardViewModel(AppState &appState, PromptService &prompts, SkillCatalog &catalog,
                                       Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prompts(prompts)
    , m_catalog(catalog)
    , m_pasteboard(pasteboard)
    , m_selectedSkill(AppState::automaticSkill)
{
    // Names are recorded before the signal, so a view that re-reads the choices on it already
    // finds every newly listed skill's name.
    connect(&m_catalog, &SkillCatalog::skillsChanged, this, [this] {
        rememberSkillNames();
        Q_EMIT skillChoicesChanged();
    });
    // The model choices depend on both the catalog's list and the app state's selection, so a
    // change to either refreshes them.
    connect(&m_catalog, &SkillCatalog::targetModelsChanged, this, &DashboardViewModel::modelChoicesChanged);
    connect(&m_appState, &AppState::selectedTargetModelChanged, this, &DashboardViewModel::modelChoicesChanged);
    connect(&m_appState, &AppState::userChanged, this, &DashboardViewModel::instructionsEnabledChanged);
}

// Typing "a" into an empty field flips canImprove and signals it; going on from "a" to "ab" does
// not.
void DashboardViewModel::setInputText(const QString &text)
{
    if (m_inputText == text) {
        return;
    }
    const bool couldImprove = canImprove();
    m_inputText = text;
    Q_EMIT inputTextChanged();
    if (couldImprove != canImprove()) {
        Q_EMIT canImproveChanged();
    }
}

// Depends only on m_isLoading, which is why the header gives it isLoadingChanged as its notify
// signal.
QString DashboardViewModel::improveTitle() const
{
    return m_isLoading ? QStringLiteral("Improving...") : QStringLiteral("Improve Prompt");
}

void DashboardViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage != message) {
        m_errorMessage = message;
        Q_EMIT errorMessageChanged();
    }
}

// skillChoices and skillIndex are both derived from this slug, so skillChoicesChanged covers them
// too.
void DashboardViewModel::setSelectedSkill(const QString &slug)
{
    if (m_selectedSkill != slug) {
        m_selectedSkill = slug;
        Q_EMIT skillChoicesChanged();
    }
}

QVariantList DashboardViewModel::skillChoices() const
{
    return skillPickerChoices(m_catalog.skills(), m_selectedSkill, m_skillNames).toVariantList();
}

int DashboardViewModel::skillIndex() const
{
    // Never -1: PickerChoices appends a choice that is missing from the list, so the current value
    // always has an entry.
    return int(skillPickerChoices(m_catalog.skills(), m_selectedSkill, m_skillNames).currentIndex);
}

QVariantList DashboardViewModel::modelChoices() const
{
    return modelPickerChoices(m_catalog.targetModels(), m_appState.selectedTargetModel()).toVariantList();
}

int DashboardViewModel::modelIndex() const
{
    return int(modelPickerChoices(m_catalog.targetModels(), m_appState.selectedTargetModel()).currentIndex);
}

bool DashboardViewModel::instructionsEnabled() const
{
    const std::optional<User> &user = m_appState.user();
    // An absent instructions value counts as empty, and so does one made only of whitespace.
    return user && !user->userInstructions.value_or(QString()).trimmed().isEmpty();
}

void DashboardViewModel::chooseSkill(int index)
{
    // Rebuilds the same list the view was given, so `index` maps to the entry shown. Out-of-range
    // indices are ignored. Picking the trailing "no longer available" entry sets the same slug
    // again, which setSelectedSkill ignores.
    const PickerChoices choices = skillPickerChoices(m_catalog.skills(), m_selectedSkill, m_skillNames);
    if (index >= 0 && index < choices.entries.size()) {
        setSelectedSkill(choices.entries.at(index).value);
    }
}

void DashboardViewModel::chooseTargetModel(int index)
{
    const PickerChoices choices = modelPickerChoices(m_catalog.targetModels(), m_appState.selectedTargetModel());
    if (index >= 0 && index < choices.entries.size()) {
        // The choice is written to the app state rather than kept here; the connection to
        // selectedTargetModelChanged is what refreshes modelChoices.
        m_appState.setSelectedTargetModel(choices.entries.at(index).value);
    }
}

void DashboardViewModel::improve()
{
    // canImprove is false while loading, so a second call during a running improvement does
    // nothing.
    if (!canImprove()) {
        return;
    }
    setLoading(true);
    setErrorMessage({});
    std::optional<QString> skill;
    // The automatic skill and the general model are sent as no value at all, not as their names.
    if (m_selectedSkill != AppState::automaticSkill) {
        skill = m_selectedSkill;
    }
    std::optional<QString> targetModel;
    if (m_appState.selectedTargetModel() != AppState::generalTargetModel) {
        targetModel = m_appState.selectedTargetModel();
    }
    // Runs detached: the view learns the outcome only through the properties runImprovement sets
    // when it finishes.
    startDetached(runImprovement(m_inputText, std::move(skill), std::move(targetModel)), QStringLiteral("Popover"),
                  QStringLiteral("Improving the prompt"));
}

// Parameters are taken by value so they live in the coroutine frame after improve() returns.
QCoro::Task<> DashboardViewModel::runImprovement(QString text, std::optional<QString> skill,
                                                 std::optional<QString> targetModel)
{
    // The view model can be destroyed while the request is awaited; the guard is checked before
    // any member is touched again.
    const QPointer<DashboardViewModel> self(this);
    std::optional<QString> improved;
    QString failure;
    try {
        QCoro::Task<PromptResponse> sending =
            m_prompts.generatePrompt(std::move(text), std::move(skill), std::move(targetModel));
        improved = (co_await std::move(sending)).improvedText;
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (!self) {
        co_return;
    }
    // On success the error stays empty, as improve() cleared it. On failure the previous output is
    // kept.
    if (improved) {
        m_outputText = *improved;
        Q_EMIT outputTextChanged();
    } else {
        setErrorMessage(failure);
    }
    // Loading ends last, so Improve becomes available again only after the output or the error is
    // set.
    setLoading(false);
}

void DashboardViewModel::copyResult()
{
    // Before the first successful improvement there is nothing to copy.
    if (m_outputText.isEmpty()) {
        return;
    }
    m_pasteboard.clearContents();
    m_pasteboard.setString(m_outputText, false);
}

void DashboardViewModel::setLoading(bool loading)
{
    // Same before-and-after comparison as setInputText: canImproveChanged fires only when loading
    // changes the answer.
    if (m_isLoading == loading) {
        return;
    }
    const bool couldImprove = canImprove();
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
    if (couldImprove != canImprove()) {
        Q_EMIT canImproveChanged();
    }
}

void DashboardViewModel::rememberSkillNames()
{
    // Entries are only added or overwritten, never removed, so a skill deleted from the catalog
    // keeps its name in the picker.
    for (const SkillSummary &skill : m_catalog.skills()) {
        m_skillNames.insert(skill.slug, skill.name);
    }
}
