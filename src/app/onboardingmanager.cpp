/*
 * Walks the onboarding pages in order and records completion in the user defaults. The completion
 * flag is cached from construction and can only change from false to true.
 */
#include "app/onboardingmanager.h"

#include "platform/userdefaults.h"

OnboardingManager::OnboardingManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_isOnboardingComplete(defaults.boolValue(hasCompletedKey))
{}

void OnboardingManager::nextStep()
{
    switch (m_currentStep) {
    case Step::Welcome:
        setCurrentStep(Step::Tutorial);
        break;
    case Step::Tutorial:
        setCurrentStep(Step::Permissions);
        break;
    case Step::Permissions:
        completeOnboarding();
        break;
    }
}

// Writes the stored flag on every call but signals only the first change. Returning to Welcome
// makes a reopened onboarding start on its first page.
void OnboardingManager::completeOnboarding()
{
    if (!m_isOnboardingComplete) {
        m_isOnboardingComplete = true;
        Q_EMIT isOnboardingCompleteChanged();
    }
    m_defaults.setValue(hasCompletedKey, true);
    setCurrentStep(Step::Welcome);
}

void OnboardingManager::setCurrentStep(Step step)
{
    if (m_currentStep == step) {
        return;
    }
    m_currentStep = step;
    Q_EMIT currentStepChanged();
}
