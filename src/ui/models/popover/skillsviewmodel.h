#pragma once

#include "backend/wire/skillrecords.h"
#include "ui/models/popover/skilleditorviewmodel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <memory>

class DashboardViewModel;
class PromptService;
class SkillCatalog;

// The skills tab: the user's own skills and the system ones, a skill opened in the editor sheet (read-only for a
// system skill), a new skill, and deletion after a confirmation on the skill's row. Performs the editor's requests
// against the backend and reloads the list after every change; failures show in the popover's error row.
class SkillsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList customSkills READ customSkills NOTIFY listChanged)
    Q_PROPERTY(QVariantList systemSkills READ systemSkills NOTIFY listChanged)
    Q_PROPERTY(QString customHeader READ customHeader NOTIFY listChanged)
    Q_PROPERTY(QString systemHeader READ systemHeader NOTIFY listChanged)
    Q_PROPERTY(QString skillToDelete READ skillToDelete NOTIFY skillToDeleteChanged)
    Q_PROPERTY(bool isLoadingSkillDetail READ isLoadingSkillDetail NOTIFY loadingSkillChanged)
    Q_PROPERTY(QString loadingSkillId READ loadingSkillId NOTIFY loadingSkillChanged)
    Q_PROPERTY(bool showSkillEditor READ showSkillEditor NOTIFY editorChanged)
    Q_PROPERTY(QObject *editor READ editor NOTIFY editorChanged)

public:
    static inline const QString loadFailedMessage = QStringLiteral("Failed to load skill details");
    static inline const QString deleteFailedMessage = QStringLiteral("Failed to delete skill");

    // Every collaborator must outlive this object.
    SkillsViewModel(PromptService &prompts, SkillCatalog &catalog, DashboardViewModel &dashboard,
                    QObject *parent = nullptr);

    // The rows of each group in list order, each {id, name, slug, description, isSystem, isActive}.
    QVariantList customSkills() const;
    QVariantList systemSkills() const;
    // "MY SKILLS (3)", or "MY SKILLS" without any.
    QString customHeader() const;
    QString systemHeader() const;
    // The skill whose row asks to confirm its deletion; empty when none does.
    const QString &skillToDelete() const { return m_skillToDelete; }
    bool isLoadingSkillDetail() const { return !m_loadingSkillId.isEmpty(); }
    const QString &loadingSkillId() const { return m_loadingSkillId; }
    bool showSkillEditor() const { return m_editor != nullptr; }
    // The open sheet's model; null while no sheet is open.
    SkillEditorViewModel *editor() const { return m_editor.get(); }

    // Opens the sheet for a new skill.
    Q_INVOKABLE void newSkill();
    // Fetches the skill `id` and opens it: read-only for a system skill, for editing otherwise.
    Q_INVOKABLE void openSkill(const QString &id);
    // The row of `id` asks to confirm; any other row stops asking.
    Q_INVOKABLE void requestDelete(const QString &id);
    Q_INVOKABLE void cancelDelete();
    // Deletes the skill whose row asks to confirm.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void closeEditor();

Q_SIGNALS:
    void listChanged();
    void skillToDeleteChanged();
    void loadingSkillChanged();
    void editorChanged();

private:
    QVariantList rows(bool system) const;
    qsizetype count(bool system) const;
    void openEditor(SkillEditorViewModel::Mode mode, std::optional<Skill> skill);
    void setSkillToDelete(const QString &id);
    void setLoadingSkillId(const QString &id);
    QCoro::Task<> runOpen(QString id, bool system);
    QCoro::Task<> runDelete(QString id);
    QCoro::Task<> runCreate(SkillCreateRequest request);
    QCoro::Task<> runUpdate(QString id, SkillUpdateRequest request);

    PromptService &m_prompts;
    SkillCatalog &m_catalog;
    DashboardViewModel &m_dashboard;
    QString m_skillToDelete;
    QString m_loadingSkillId;
    // Deletions on their way: a second press of a row's checkmark sends nothing more.
    QSet<QString> m_deleting;
    std::unique_ptr<SkillEditorViewModel> m_editor;
    // The last closed sheet's model, kept until the next sheet opens: the closed sheet's view may still read it
    // while it goes.
    std::unique_ptr<SkillEditorViewModel> m_closedEditor;
};
