/*
 * Wires the popover together. One SkillCatalog is constructed first and handed by reference to the
 * dashboard and skills models, so the members' declaration order matters. The selected tab and the
 * screen derived from it live here. Sign-in loads the catalog; sign-out forgets it and resets the
 * dashboard's choices.
 */
#include "ui/models/popover/popoverviewmodel.h"

#include "backend/appstate.h"

#include <QVariantMap>

// Members initialize in declaration order: m_catalog before m_dashboard before m_skills, each
// taking references to the ones already built.
PopoverViewModel::PopoverViewModel(AppState &appState, PromptService &prompts, Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_catalog(appState, prompts)
    , m_dashboard(appState, prompts, m_catalog, pasteboard)
    , m_skills(prompts, m_catalog, m_dashboard)
{
    connect(&m_appState, &AppState::isAuthenticatedChanged, this, &PopoverViewModel::onAuthenticationChanged);
    connect(&m_appState, &AppState::creditsChanged, this, &PopoverViewModel::creditsTextChanged);
    connect(&m_appState, &AppState::userChanged, this, &PopoverViewModel::avatarUrlChanged);
}

bool PopoverViewModel::signedIn() const
{
    return m_appState.isAuthenticated();
}

void PopoverViewModel::setSelectedTab(int tab)
{
    // Values outside Dashboard..Settings, such as -1 or 5, are ignored. Settings is stored like
    // any other tab, and screen() maps it to the dashboard.
    if (tab < Dashboard || tab > Settings || tab == m_selectedTab) {
        return;
    }
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
}

int PopoverViewModel::screen() const
{
    return m_selectedTab == Settings ? Dashboard : m_selectedTab;
}

// Settings has no entry here, so only four buttons come from this list.
QVariantList PopoverViewModel::tabs()
{
    struct Button
    {
        Tab tab;
        const char *title;
        const char *symbol;
        const char *selectedSymbol;
    };
    static const Button buttons[] = {
        {Dashboard, "Dashboard", "square.grid.2x2", "square.grid.2x2.fill"},
        {History, "History", "clock", "clock.fill"},
        {Favorites, "Favorites", "heart", "heart.fill"},
        {Skills, "Skills", "lightbulb", "lightbulb.fill"},
    };
    QVariantList list;
    for (const Button &button : buttons) {
        list.append(QVariantMap{{QStringLiteral("tab"), int(button.tab)},
                                {QStringLiteral("title"), QString::fromLatin1(button.title)},
                                {QStringLiteral("symbol"), QString::fromLatin1(button.symbol)},
                                {QStringLiteral("selectedSymbol"), QString::fromLatin1(button.selectedSymbol)}});
    }
    return list;
}

QString PopoverViewModel::creditsText() const
{
    return QString::number(m_appState.credits());
}

QUrl PopoverViewModel::avatarUrl() const
{
    // Strict parsing rejects malformed text, and a relative result such as "me.png" is dropped
    // too, so the view gets an empty URL instead.
    const QUrl url(m_appState.userAvatarUrl(), QUrl::StrictMode);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

void PopoverViewModel::shown()
{
    if (m_appState.isAuthenticated()) {
        m_catalog.load();
    }
}

void PopoverViewModel::prepareAccountSettings()
{
    m_appState.setPendingSettingsTab(accountSettingsTab);
}

void PopoverViewModel::prepareInstructionsSettings()
{
    m_appState.setPendingSettingsTab(instructionsSettingsTab);
}

// On sign-out the editor closes before the catalog empties, and both choices return to their
// defaults for the next account. signedInChanged fires last, in both directions.
void PopoverViewModel::onAuthenticationChanged()
{
    if (m_appState.isAuthenticated()) {
        m_catalog.load();
    } else {
        m_skills.closeEditor();
        m_catalog.clear();
        m_dashboard.setSelectedSkill(AppState::automaticSkill);
        m_appState.setSelectedTargetModel(AppState::generalTargetModel);
    }
    Q_EMIT signedInChanged();
}
