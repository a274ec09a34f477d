/*
 * Shows the signed-in user and the credit balance from AppState, turning any change of
 * authentication, user or credits into one changed signal so views read every property again;
 * signing in hands off to the callback that opens settings.
 */
#include "ui/models/popoverviewmodel.h"

#include "backend/appstate.h"

PopoverViewModel::PopoverViewModel(AppState &appState, std::function<void()> openSettings, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_openSettings(std::move(openSettings))
{
    connect(&m_appState, &AppState::isAuthenticatedChanged, this, &PopoverViewModel::changed);
    connect(&m_appState, &AppState::userChanged, this, &PopoverViewModel::changed);
    connect(&m_appState, &AppState::creditsChanged, this, &PopoverViewModel::changed);
}

bool PopoverViewModel::signedIn() const
{
    return m_appState.isAuthenticated();
}

QString PopoverViewModel::userName() const
{
    const std::optional<User> &user = m_appState.user();
    if (!user) {
        return {};
    }
    // A missing name, or one of only spaces, falls back to the e-mail address.
    const QString name = user->fullName.value_or(QString()).trimmed();
    return name.isEmpty() ? user->email : name;
}

QString PopoverViewModel::userEmail() const
{
    const std::optional<User> &user = m_appState.user();
    return user ? user->email : QString();
}

QString PopoverViewModel::creditsText() const
{
    const qint64 credits = m_appState.credits();
    // Only exactly 1 takes the singular, so 0 reads "0 credits".
    return credits == 1 ? QStringLiteral("1 credit") : QStringLiteral("%1 credits").arg(credits);
}

void PopoverViewModel::signIn()
{
    m_appState.setPendingSettingsTab(accountTab);
    m_openSettings();
}
