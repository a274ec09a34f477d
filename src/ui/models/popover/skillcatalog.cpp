/*
 * Fetches the account's skills and the offered target models as detached coroutines. Each fetch
 * carries a request number that newer loads and clear() bump, so only the latest answer is stored.
 * Once a models list is stored, a "general" selection that the list lacks is moved to its first
 * model.
 */
#include "ui/models/popover/skillcatalog.h"

#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "runtime/error.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("Popover");

} // namespace

SkillCatalog::SkillCatalog(AppState &appState, PromptService &prompts, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prompts(prompts)
{}

// Points into m_skills, so it stays valid only until that list is next replaced or cleared.
const SkillSummary *SkillCatalog::skillWithSlug(const QString &slug) const
{
    for (const SkillSummary &skill : m_skills) {
        if (skill.slug == slug) {
            return &skill;
        }
    }
    return nullptr;
}

void SkillCatalog::load()
{
    reloadSkills();
    // Pre-increment: the task carries the number the counter now holds, and any older task's
    // number no longer matches.
    startDetached(loadTargetModels(++m_modelsRequest), component, QStringLiteral("Loading target models"));
}

void SkillCatalog::reloadSkills()
{
    startDetached(loadSkills(++m_skillsRequest), component, QStringLiteral("Loading skills"));
}

void SkillCatalog::clear()
{
    // Bumping both counters makes every answer still in flight mismatch and be dropped. Each
    // signal fires only if its list actually had entries.
    ++m_skillsRequest;
    ++m_modelsRequest;
    if (!m_skills.isEmpty()) {
        m_skills.clear();
        Q_EMIT skillsChanged();
    }
    if (!m_targetModels.isEmpty()) {
        m_targetModels.clear();
        Q_EMIT targetModelsChanged();
    }
}

QCoro::Task<> SkillCatalog::loadSkills(quint64 request)
{
    const QPointer<SkillCatalog> self(this);
    try {
        QCoro::Task<SkillsListResponse> fetching = m_prompts.fetchSkills();
        SkillsListResponse response = co_await std::move(fetching);
        // `self` is checked first, since reading m_skillsRequest on a destroyed catalog would be
        // invalid.
        if (!self || request != m_skillsRequest) {
            co_return;
        }
        m_skills = std::move(response.skills);
        Q_EMIT skillsChanged();
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Failed to load skills: ") + describe(failure));
    }
}

QCoro::Task<> SkillCatalog::loadTargetModels(quint64 request)
{
    const QPointer<SkillCatalog> self(this);
    try {
        QCoro::Task<TargetModelsResponse> fetching = m_prompts.fetchTargetModels();
        TargetModelsResponse response = co_await std::move(fetching);
        if (!self || request != m_modelsRequest) {
            co_return;
        }
        m_targetModels = std::move(response.models);
        // Settled before the signal, so views see the new list and the final selection together.
        settleTargetModel();
        Q_EMIT targetModelsChanged();
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Failed to load target models: ") + describe(failure));
    }
}

// Example: selection "general" with list [a, b] becomes "a". An empty list, a list with "general",
// or any other selection leaves it alone.
void SkillCatalog::settleTargetModel()
{
    if (m_appState.selectedTargetModel() != AppState::generalTargetModel || m_targetModels.isEmpty()) {
        return;
    }
    for (const TargetModel &model : std::as_const(m_targetModels)) {
        if (model.id == AppState::generalTargetModel) {
            return;
        }
    }
    m_appState.setSelectedTargetModel(m_targetModels.first().id);
}
