#pragma once

#include "backend/wire/promptrecords.h"
#include "backend/wire/skillrecords.h"

#include <QCoroTask>
#include <QObject>

class AppState;
class PromptService;

// The account's skills and the target models the backend offers, as the popover's screens show them. Loads both
// lists on request; a failed load keeps the previous list and is only logged. Signing out (`clear`) empties them,
// and an answer to a load started before that is dropped.
class SkillCatalog : public QObject
{
    Q_OBJECT

public:
    SkillCatalog(AppState &appState, PromptService &prompts, QObject *parent = nullptr);

    const QList<SkillSummary> &skills() const { return m_skills; }
    const QList<TargetModel> &targetModels() const { return m_targetModels; }
    // The listed skill with `slug`, if any.
    const SkillSummary *skillWithSlug(const QString &slug) const;

    // Loads both lists, independently of each other.
    void load();
    void reloadSkills();
    // Forgets both lists.
    void clear();

Q_SIGNALS:
    void skillsChanged();
    void targetModelsChanged();

private:
    QCoro::Task<> loadSkills(quint64 request);
    QCoro::Task<> loadTargetModels(quint64 request);
    // After a models list arrived: "general" gives way to the first offered model unless the list has it.
    void settleTargetModel();

    AppState &m_appState;
    PromptService &m_prompts;
    QList<SkillSummary> m_skills;
    QList<TargetModel> m_targetModels;
    // Each load is numbered; only the answer of the latest one started is applied, so a slow older answer never
    // replaces a newer list or refills a list cleared by signing out.
    quint64 m_skillsRequest = 0;
    quint64 m_modelsRequest = 0;
};
