#include "shell/shellviews.h"

#include "app/onboardingmanager.h"
#include "ui/uiengine.h"

#include <QVariant>

ShellViews::ShellViews(AppState &appState, PromptService &prompts, Pasteboard &pasteboard)
    : m_appState(appState)
    , m_popover(appState, prompts, pasteboard)
    , m_settings(appState)
{}

ShellViews::~ShellViews() = default;

void ShellViews::attach(UiEngine &ui, OnboardingManager &onboarding)
{
    m_ui = &ui;
    m_onboarding = std::make_unique<OnboardingViewModel>(m_appState, onboarding);
}

QQuickView *ShellViews::window(const QString &name)
{
    if (m_ui == nullptr) {
        return nullptr;
    }
    QVariantMap properties;
    if (name == popoverView) {
        properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_popover));
    } else if (name == settingsView) {
        properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings));
    } else if (name == onboardingView) {
        properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(m_onboarding.get()));
    }
    return m_ui->view(name, properties);
}
