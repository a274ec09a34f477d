/*
 * Holds the text being edited on the Instructions tab, its user-perceived length and the save
 * state. setInstructions updates the count and signals when saving becomes possible or impossible.
 * save starts a detached coroutine that sends the text to the profile, copies the saved value into
 * the signed-in user and reports the outcome through setSaving.
 */
#include "ui/models/settings/instructionssettingsmodel.h"

#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "runtime/error.h"
#include "runtime/tasks.h"
#include "ui/models/settings/userperceivedlength.h"

#include <QPointer>

InstructionsSettingsModel::InstructionsSettingsModel(AppState &appState, PromptService &prompts, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prompts(prompts)
{}

void InstructionsSettingsModel::setInstructions(const QString &instructions)
{
    if (instructions == m_instructions) {
        return;
    }
    // canSave is captured before the change so stateChanged fires only on a flip. For example,
    // going from 2000 to 2001 characters turns it false.
    const bool couldSave = canSave();
    m_instructions = instructions;
    m_count = userPerceivedLength(instructions);
    Q_EMIT instructionsChanged();
    if (couldSave != canSave()) {
        Q_EMIT stateChanged();
    }
}

QString InstructionsSettingsModel::counterText() const
{
    return QStringLiteral("%1/%2").arg(m_count).arg(maxLength);
}

void InstructionsSettingsModel::tabShown()
{
    const std::optional<User> &user = m_appState.user();
    // With no signed-in user, or a user without instructions, the text loaded is empty.
    setInstructions(user ? user->userInstructions.value_or(QString()) : QString());
}

void InstructionsSettingsModel::clear()
{
    setInstructions({});
}

void InstructionsSettingsModel::save()
{
    if (!canSave()) {
        return;
    }
    // Marking the save as running clears the last message and makes canSave false, so further
    // save() calls return until this one ends.
    setSaving(true, {});
    startDetached(saveInstructions(m_instructions), QStringLiteral("Settings"), QStringLiteral("Saving instructions"));
}

QCoro::Task<> InstructionsSettingsModel::saveInstructions(QString instructions)
{
    // The model may be destroyed while the request is pending, so the pointer is checked after the
    // await before any member is touched.
    const QPointer<InstructionsSettingsModel> self(this);
    QString message;
    try {
        QCoro::Task<ProfileResponse> saving = m_prompts.updateProfile(std::nullopt, std::move(instructions));
        const ProfileResponse response = co_await std::move(saving);
        if (!self) {
            co_return;
        }
        // Only the instructions field is replaced. With nobody signed in the app state is left
        // alone, yet the save still reports success.
        if (std::optional<User> user = m_appState.user()) {
            user->userInstructions = response.user.userInstructions;
            m_appState.updateUser(std::move(user));
        }
        message = QStringLiteral("Saved successfully");
    } catch (const std::exception &failure) {
        message = QStringLiteral("Error: ") + describe(failure);
    }
    if (self) {
        setSaving(false, message);
    }
}

void InstructionsSettingsModel::setSaving(bool saving, QString message)
{
    m_isSaving = saving;
    m_saveMessage = std::move(message);
    Q_EMIT stateChanged();
}
