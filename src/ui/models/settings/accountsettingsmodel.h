#pragma once

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

class AppState;
class AuthService;
class PromptService;
class Scheduler;
class SupabaseManager;

// The account tab while somebody is signed in: the profile with an editable name and the balance, the password
// change, sign-out, and the new password after a recovery. Which of them shows follows the application state;
// signed out, the tab shows the sign-in forms instead.
class AccountSettingsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Screen screen READ screen NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString creditsText READ creditsText NOTIFY changed)
    Q_PROPERTY(bool isEditingProfile READ isEditingProfile NOTIFY changed)
    Q_PROPERTY(QString editedName READ editedName WRITE setEditedName NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY changed)
    Q_PROPERTY(bool hasMinimumLength READ hasMinimumLength NOTIFY changed)
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY changed)
    Q_PROPERTY(bool isPasswordValid READ isPasswordValid NOTIFY changed)
    Q_PROPERTY(bool canUpdatePassword READ canUpdatePassword NOTIFY changed)

public:
    enum class Screen
    {
        SetNewPassword,
        ChangePassword,
        Profile,
        SignedOut,
    };
    Q_ENUM(Screen)

    static constexpr int minimumPasswordLength = 6;
    static constexpr double nameMessageSeconds = 2.0;
    static constexpr double passwordMessageSeconds = 1.5;

    AccountSettingsModel(AppState &appState, PromptService &prompts, SupabaseManager &supabase, AuthService &auth,
                         Scheduler &scheduler, QObject *parent = nullptr);

    Screen screen() const;
    // The name on the account, or "User".
    QString displayName() const;
    QString email() const;
    // The balance as a plain number.
    QString creditsText() const;
    bool isEditingProfile() const { return m_isEditingProfile; }
    const QString &editedName() const { return m_editedName; }
    void setEditedName(const QString &name);
    bool isLoading() const { return m_isLoading; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &successMessage() const { return m_successMessage; }
    const QString &newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &password);
    const QString &confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString &password);
    // At least six characters as users count them.
    bool hasMinimumLength() const;
    bool passwordsMatch() const { return !m_newPassword.isEmpty() && m_newPassword == m_confirmPassword; }
    bool isPasswordValid() const { return hasMinimumLength() && m_newPassword == m_confirmPassword; }
    bool canUpdatePassword() const { return isPasswordValid() && !m_isLoading; }

    Q_INVOKABLE void startEditingName();
    Q_INVOKABLE void cancelEditingName();
    // Saves the edited name; an empty field sends no name.
    Q_INVOKABLE void saveName();
    Q_INVOKABLE void showChangePassword();
    Q_INVOKABLE void cancelChangePassword();
    // The change of a signed-in user and the new password after a recovery alike.
    Q_INVOKABLE void updatePassword();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> saveNameTask(std::optional<QString> name);
    QCoro::Task<> updatePasswordTask(QString password, bool recovery);
    void takeUserName();
    void setMessages(QString error, QString success);

    AppState &m_appState;
    PromptService &m_prompts;
    SupabaseManager &m_supabase;
    AuthService &m_auth;
    Scheduler &m_scheduler;
    bool m_showChangePassword = false;
    bool m_isEditingProfile = false;
    QString m_editedName;
    bool m_isLoading = false;
    QString m_errorMessage;
    QString m_successMessage;
    QString m_newPassword;
    QString m_confirmPassword;
};
