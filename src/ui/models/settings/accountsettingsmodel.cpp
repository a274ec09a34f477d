/*
 * Backs the account settings tab. screen() chooses one of four views from AppState's
 * authentication and recovery flags and a local toggle, while the form state lives here: the
 * edited name, the password fields, the loading flag and the messages. Name saves go through
 * PromptService and password changes through SupabaseManager, as detached coroutines that check a
 * QPointer after their await. On success they show a message that the Scheduler clears after a
 * delay. Every property shares the one changed signal, and m_isLoading turns away a second save or
 * password update while one is pending.
 */
#include "ui/models/settings/accountsettingsmodel.h"

#include "auth/authservice.h"
#include "auth/supabasemanager.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "runtime/error.h"
#include "runtime/scheduler.h"
#include "runtime/tasks.h"
#include "ui/models/settings/userperceivedlength.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("Settings");

} // namespace

AccountSettingsModel::AccountSettingsModel(AppState &appState, PromptService &prompts, SupabaseManager &supabase,
                                           AuthService &auth, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prompts(prompts)
    , m_supabase(supabase)
    , m_auth(auth)
    , m_scheduler(scheduler)
{
    // These changes only need views to read again; a user change also resets the edited name, so
    // it goes through takeUserName.
    for (const auto signal :
         {&AppState::isAuthenticatedChanged, &AppState::isPasswordRecoveryModeChanged, &AppState::creditsChanged}) {
        connect(&m_appState, signal, this, &AccountSettingsModel::changed);
    }
    connect(&m_appState, &AppState::userChanged, this, &AccountSettingsModel::takeUserName);
    // Seeds the field from the current user, since the connection only sees later changes.
    takeUserName();
}

AccountSettingsModel::Screen AccountSettingsModel::screen() const
{
    // Order matters: signed out wins over everything, and recovery mode wins over the
    // change-password toggle.
    if (!m_appState.isAuthenticated()) {
        return Screen::SignedOut;
    }
    if (m_appState.isPasswordRecoveryMode()) {
        return Screen::SetNewPassword;
    }
    return m_showChangePassword ? Screen::ChangePassword : Screen::Profile;
}

QString AccountSettingsModel::displayName() const
{
    const std::optional<User> &user = m_appState.user();
    // A user without a fullName shows "User"; a name that is present but empty shows as empty.
    return user && user->fullName ? *user->fullName : QStringLiteral("User");
}

QString AccountSettingsModel::email() const
{
    const std::optional<User> &user = m_appState.user();
    return user ? user->email : QString();
}

QString AccountSettingsModel::creditsText() const
{
    return QString::number(m_appState.credits());
}

void AccountSettingsModel::setEditedName(const QString &name)
{
    // Equal values are ignored, so writing back the same text emits nothing.
    if (name == m_editedName) {
        return;
    }
    m_editedName = name;
    Q_EMIT changed();
}

void AccountSettingsModel::setNewPassword(const QString &password)
{
    if (password == m_newPassword) {
        return;
    }
    m_newPassword = password;
    Q_EMIT changed();
}

void AccountSettingsModel::setConfirmPassword(const QString &password)
{
    if (password == m_confirmPassword) {
        return;
    }
    m_confirmPassword = password;
    Q_EMIT changed();
}

bool AccountSettingsModel::hasMinimumLength() const
{
    return userPerceivedLength(m_newPassword) >= minimumPasswordLength;
}

void AccountSettingsModel::startEditingName()
{
    m_isEditingProfile = true;
    Q_EMIT changed();
}

void AccountSettingsModel::cancelEditingName()
{
    const std::optional<User> &user = m_appState.user();
    // Restores the field from the stored user and drops whatever was typed.
    m_editedName = user ? user->fullName.value_or(QString()) : QString();
    m_isEditingProfile = false;
    Q_EMIT changed();
}

void AccountSettingsModel::saveName()
{
    if (m_isLoading) {
        return;
    }
    m_isLoading = true;
    // Clears both messages so an old success or error doesn't stay up during the request.
    setMessages({}, {});
    std::optional<QString> name = m_editedName.isEmpty() ? std::nullopt : std::optional<QString>(m_editedName);
    startDetached(saveNameTask(std::move(name)), component, QStringLiteral("Saving the name"));
}

QCoro::Task<> AccountSettingsModel::saveNameTask(std::optional<QString> name)
{
    const QPointer<AccountSettingsModel> self(this);
    try {
        QCoro::Task<ProfileResponse> saving = m_prompts.updateProfile(std::move(name), std::nullopt);
        const ProfileResponse response = co_await std::move(saving);
        // Checked right after the await and before any member is touched, because the object may
        // have been destroyed while waiting.
        if (!self) {
            co_return;
        }
        // Copies the current user, replaces only its fullName with the server's value, and stores
        // the copy back; with no user in AppState nothing is stored.
        if (std::optional<User> user = m_appState.user()) {
            user->fullName = response.user.fullName;
            m_appState.updateUser(std::move(user));
        }
        m_isEditingProfile = false;
        m_isLoading = false;
        setMessages({}, QStringLiteral("Profile updated"));
        // Two seconds later the success text is cleared and any error shown by then is kept; the
        // captured QPointer lets the callback do nothing once the model is gone.
        m_scheduler.postAfter(nameMessageSeconds, [self] {
            if (self) {
                self->setMessages(self->m_errorMessage, {});
            }
        });
    } catch (const std::exception &failure) {
        // Editing stays open after a failure so the user can try again; only loading ends and the
        // error shows.
        if (self) {
            m_isLoading = false;
            setMessages(describe(failure), {});
        }
    }
}

void AccountSettingsModel::showChangePassword()
{
    m_showChangePassword = true;
    Q_EMIT changed();
}

void AccountSettingsModel::cancelChangePassword()
{
    // Leaving the form discards both fields; setMessages also emits changed for the toggle.
    m_showChangePassword = false;
    m_newPassword.clear();
    m_confirmPassword.clear();
    setMessages({}, {});
}

void AccountSettingsModel::updatePassword()
{
    // Requires the minimum length, matching fields and no pending request.
    if (!canUpdatePassword()) {
        return;
    }
    m_isLoading = true;
    setMessages({}, {});
    // Whether this is a recovery is read now, when the button is pressed, and carried into the
    // task so the later message and timer follow it.
    startDetached(updatePasswordTask(m_newPassword, screen() == Screen::SetNewPassword), component,
                  QStringLiteral("Updating the password"));
}

QCoro::Task<> AccountSettingsModel::updatePasswordTask(QString password, bool recovery)
{
    const QPointer<AccountSettingsModel> self(this);
    try {
        QCoro::Task<> updating = m_supabase.updatePassword(std::move(password));
        co_await std::move(updating);
        if (!self) {
            co_return;
        }
        m_isLoading = false;
        // The fields are cleared only on success; after a failure they stay for another try.
        m_newPassword.clear();
        m_confirmPassword.clear();
        setMessages({}, recovery ? QStringLiteral("Password updated successfully!")
                                 : QStringLiteral("Password changed successfully!"));
        // After 1.5 seconds a recovery is ended through AppState, while a normal change closes the
        // form and clears the success text but keeps any error.
        m_scheduler.postAfter(passwordMessageSeconds, [self, recovery] {
            if (!self) {
                return;
            }
            if (recovery) {
                self->m_appState.exitPasswordRecovery();
                return;
            }
            self->m_showChangePassword = false;
            self->setMessages(self->m_errorMessage, {});
        });
    } catch (const std::exception &failure) {
        if (self) {
            m_isLoading = false;
            setMessages(describe(failure), {});
        }
    }
}

void AccountSettingsModel::signOut()
{
    // Sets no loading flag or message; the screen follows AppState's authentication flag.
    startDetached(m_auth.signOut(), component, QStringLiteral("Signing out"));
}

void AccountSettingsModel::takeUserName()
{
    const std::optional<User> &user = m_appState.user();
    // Any user change overwrites the field, an edit in progress included.
    m_editedName = user ? user->fullName.value_or(QString()) : QString();
    Q_EMIT changed();
}

void AccountSettingsModel::setMessages(QString error, QString success)
{
    // Both messages are always replaced together; callers pass the current error to keep it.
    m_errorMessage = std::move(error);
    m_successMessage = std::move(success);
    Q_EMIT changed();
}
