/*
 * Turns the catalog's skill summaries into the two groups the skills tab lists, and runs the tab's
 * backend work as detached coroutines: fetching a skill before its sheet opens, creating, updating
 * and deleting. Each coroutine holds a QPointer to this object and stops after its await if the
 * object is gone, so a late reply touches nothing. A success asks the catalog to reload, and its
 * skillsChanged re-emits listChanged so every list property is read again. A failure goes to the
 * dashboard's error message, which each request clears before it starts. The editor model is owned
 * here, and its request signals are wired to the coroutines when a sheet opens.
 */
#include "ui/models/popover/skillsviewmodel.h"

#include "backend/promptservice.h"
#include "runtime/error.h"
#include "runtime/tasks.h"
#include "ui/models/popover/dashboardviewmodel.h"
#include "ui/models/popover/skillcatalog.h"

#include <QPointer>
#include <QVariantMap>

namespace {

// Handed to startDetached with every task, next to a label naming the work.
const QString component = QStringLiteral("Popover");

} // namespace

SkillsViewModel::SkillsViewModel(PromptService &prompts, SkillCatalog &catalog, DashboardViewModel &dashboard,
                                 QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_catalog(catalog)
    , m_dashboard(dashboard)
{
    // One signal is enough for all four list properties, because each of them is computed from the
    // catalog on every read.
    connect(&m_catalog, &SkillCatalog::skillsChanged, this, &SkillsViewModel::listChanged);
}

QVariantList SkillsViewModel::customSkills() const
{
    return rows(false);
}

QVariantList SkillsViewModel::systemSkills() const
{
    return rows(true);
}

QString SkillsViewModel::customHeader() const
{
    const qsizetype custom = count(false);
    return custom == 0 ? QStringLiteral("MY SKILLS") : QStringLiteral("MY SKILLS (%1)").arg(custom);
}

QString SkillsViewModel::systemHeader() const
{
    // Unlike the custom header, this one keeps the count even at zero, giving "SYSTEM SKILLS (0)".
    return QStringLiteral("SYSTEM SKILLS (%1)").arg(count(true));
}

QVariantList SkillsViewModel::rows(bool system) const
{
    QVariantList list;
    // Rows keep the catalog's order and are rebuilt as fresh maps on every read, so nothing here
    // caches the list.
    for (const SkillSummary &skill : m_catalog.skills()) {
        if (skill.isSystem == system) {
            list.append(QVariantMap{{QStringLiteral("id"), skill.id},
                                    {QStringLiteral("name"), skill.name},
                                    {QStringLiteral("slug"), skill.slug},
                                    {QStringLiteral("description"), skill.description},
                                    {QStringLiteral("isSystem"), skill.isSystem},
                                    {QStringLiteral("isActive"), skill.isActive}});
        }
    }
    return list;
}

qsizetype SkillsViewModel::count(bool system) const
{
    // Uses the same isSystem test as rows, so a header's number always matches its group's length.
    return std::count_if(m_catalog.skills().cbegin(), m_catalog.skills().cend(),
                         [system](const SkillSummary &skill) { return skill.isSystem == system; });
}

void SkillsViewModel::newSkill()
{
    openEditor(SkillEditorViewModel::Mode::Create, std::nullopt);
}

void SkillsViewModel::openSkill(const QString &id)
{
    // One skill opens at a time: the sheet shows the one asked for.
    if (isLoadingSkillDetail()) {
        return;
    }
    // The id is looked up in the loaded list to learn whether it is a system skill, which later
    // picks View or Edit mode; an id missing from the list is ignored.
    const auto listed = std::find_if(m_catalog.skills().cbegin(), m_catalog.skills().cend(),
                                     [&id](const SkillSummary &skill) { return skill.id == id; });
    if (listed == m_catalog.skills().cend()) {
        return;
    }
    // Clears any earlier error and marks the row as loading; the loading id also turns away
    // further opens until runOpen clears it.
    m_dashboard.setErrorMessage({});
    setLoadingSkillId(id);
    startDetached(runOpen(id, listed->isSystem), component, QStringLiteral("Opening a skill"));
}

QCoro::Task<> SkillsViewModel::runOpen(QString id, bool system)
{
    // Taken before the await: the QPointer becomes null if this object is destroyed while the
    // fetch is pending.
    const QPointer<SkillsViewModel> self(this);
    std::optional<Skill> skill;
    // Any exception just leaves skill empty; its text is dropped and the fixed load-failed message
    // shows instead.
    try {
        QCoro::Task<Skill> fetching = m_prompts.getSkill(id);
        skill = co_await std::move(fetching);
    } catch (const std::exception &) {
    }
    if (!self) {
        co_return;
    }
    // The mode comes from the isSystem flag read when the open was asked for, not from the fetched
    // record.
    if (skill) {
        openEditor(system ? SkillEditorViewModel::Mode::View : SkillEditorViewModel::Mode::Edit, std::move(skill));
    } else {
        m_dashboard.setErrorMessage(loadFailedMessage);
    }
    // Cleared after success and failure alike, so the next open can go ahead.
    setLoadingSkillId({});
}

void SkillsViewModel::openEditor(SkillEditorViewModel::Mode mode, std::optional<Skill> skill)
{
    // Runs before the new model is made, so the old sheet's connections are cut and views get one
    // editorChanged for the closing and another for the opening.
    closeEditor();
    // Captured before the skill is moved into the model; it is empty in create mode.
    const QString skillId = skill ? skill->id : QString();
    // Parented, so views never take it over; this object decides when it goes.
    m_editor = std::make_unique<SkillEditorViewModel>(mode, std::move(skill), this);
    // Create and duplicate both end in runCreate and differ only in the task's label.
    connect(m_editor.get(), &SkillEditorViewModel::createRequested, this, [this](const SkillCreateRequest &request) {
        m_dashboard.setErrorMessage({});
        startDetached(runCreate(request), component, QStringLiteral("Creating a skill"));
    });
    connect(m_editor.get(), &SkillEditorViewModel::duplicateRequested, this, [this](const SkillCreateRequest &request) {
        m_dashboard.setErrorMessage({});
        startDetached(runCreate(request), component, QStringLiteral("Duplicating a skill"));
    });
    connect(m_editor.get(), &SkillEditorViewModel::updateRequested, this,
            [this, skillId](const SkillUpdateRequest &request) {
                // With no captured id, as in create mode, an update request sends nothing.
                if (!skillId.isEmpty()) {
                    m_dashboard.setErrorMessage({});
                    startDetached(runUpdate(skillId, request), component, QStringLiteral("Updating a skill"));
                }
            });
    // closeEditor disconnects every one of these connections, so signals from a closed model reach
    // nothing here.
    connect(m_editor.get(), &SkillEditorViewModel::closeRequested, this, &SkillsViewModel::closeEditor);
    Q_EMIT editorChanged();
}

void SkillsViewModel::closeEditor()
{
    if (m_editor == nullptr) {
        return;
    }
    // The sheet may still be running a handler of its model: the model stays until the next sheet opens.
    m_editor->disconnect(this);
    // The model is moved rather than destroyed; whatever model m_closedEditor held before is
    // destroyed at this point.
    m_closedEditor = std::move(m_editor);
    Q_EMIT editorChanged();
}

void SkillsViewModel::requestDelete(const QString &id)
{
    setSkillToDelete(id);
}

void SkillsViewModel::cancelDelete()
{
    setSkillToDelete({});
}

void SkillsViewModel::confirmDelete()
{
    // Nothing happens when no row asks to confirm, or when that skill's deletion is already
    // pending; the set is keyed by id, so deletions of different skills can overlap.
    if (m_skillToDelete.isEmpty() || m_deleting.contains(m_skillToDelete)) {
        return;
    }
    m_dashboard.setErrorMessage({});
    // Added before the task starts; runDelete removes it when the request ends, whether it worked
    // or not.
    m_deleting.insert(m_skillToDelete);
    startDetached(runDelete(m_skillToDelete), component, QStringLiteral("Deleting a skill"));
}

QCoro::Task<> SkillsViewModel::runDelete(QString id)
{
    const QPointer<SkillsViewModel> self(this);
    bool deleted = false;
    try {
        QCoro::Task<> deleting = m_prompts.deleteSkill(id);
        co_await std::move(deleting);
        // Set only when the await returns without throwing; an exception's text is dropped for the
        // fixed message.
        deleted = true;
    } catch (const std::exception &) {
    }
    if (!self) {
        co_return;
    }
    // Removed first, so a failed deletion can be confirmed again.
    m_deleting.remove(id);
    if (!deleted) {
        m_dashboard.setErrorMessage(deleteFailedMessage);
    }
    // The confirmation ends with the deletion, unless the user has moved it to another row meanwhile.
    if (m_skillToDelete == id) {
        setSkillToDelete({});
    }
    if (deleted) {
        // Only a success reloads the list; after a failure the row stays as it was.
        m_catalog.reloadSkills();
    }
}

QCoro::Task<> SkillsViewModel::runCreate(SkillCreateRequest request)
{
    const QPointer<SkillsViewModel> self(this);
    std::optional<Skill> created;
    QString failure;
    try {
        QCoro::Task<Skill> creating = m_prompts.createSkill(std::move(request));
        created = co_await std::move(creating);
    } catch (const std::exception &error) {
        // Appended to the shown message, giving "Failed to create skill: " followed by describe's
        // text.
        failure = describe(error);
    }
    if (!self) {
        co_return;
    }
    if (!created) {
        m_dashboard.setErrorMessage(QStringLiteral("Failed to create skill: ") + failure);
        co_return;
    }
    m_catalog.reloadSkills();
    // Selects the new skill on the dashboard by the slug in the backend's reply.
    m_dashboard.setSelectedSkill(created->slug);
}

QCoro::Task<> SkillsViewModel::runUpdate(QString id, SkillUpdateRequest request)
{
    const QPointer<SkillsViewModel> self(this);
    QString failure;
    bool updated = false;
    try {
        QCoro::Task<Skill> updating = m_prompts.updateSkill(std::move(id), std::move(request));
        // The returned skill is awaited only to learn whether the update worked; the reload brings
        // the new list.
        co_await std::move(updating);
        updated = true;
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (!self) {
        co_return;
    }
    // Unlike a create, an update changes no selection on the dashboard.
    if (updated) {
        m_catalog.reloadSkills();
    } else {
        m_dashboard.setErrorMessage(QStringLiteral("Failed to update skill: ") + failure);
    }
}

void SkillsViewModel::setSkillToDelete(const QString &id)
{
    // Emits only on a real change, so setting the same id again notifies nobody.
    if (m_skillToDelete != id) {
        m_skillToDelete = id;
        Q_EMIT skillToDeleteChanged();
    }
}

void SkillsViewModel::setLoadingSkillId(const QString &id)
{
    if (m_loadingSkillId != id) {
        m_loadingSkillId = id;
        Q_EMIT loadingSkillChanged();
    }
}
