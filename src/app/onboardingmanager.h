#pragma once

#include <QObject>

class UserDefaults;

// First-run onboarding: which page is showing, and whether onboarding was ever completed on this machine. The
// completion flag is read once, at construction, and decides at launch whether the onboarding window opens.
class OnboardingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Step currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool isOnboardingComplete READ isOnboardingComplete NOTIFY isOnboardingCompleteChanged)

public:
    // The pages, in the order they are shown.
    enum class Step
    {
        Welcome,
        Tutorial,
        Permissions,
    };
    Q_ENUM(Step)

    static inline const QString hasCompletedKey = QStringLiteral("hasCompletedOnboarding");

    explicit OnboardingManager(UserDefaults &defaults, QObject *parent = nullptr);

    Step currentStep() const { return m_currentStep; }
    bool isOnboardingComplete() const { return m_isOnboardingComplete; }

    // Moves to the next page; on the last one, completes onboarding instead.
    Q_INVOKABLE void nextStep();
    // Stores the completion flag and goes back to the first page.
    Q_INVOKABLE void completeOnboarding();

Q_SIGNALS:
    void currentStepChanged();
    void isOnboardingCompleteChanged();

private:
    void setCurrentStep(Step step);

    UserDefaults &m_defaults;
    Step m_currentStep = Step::Welcome;
    bool m_isOnboardingComplete;
};
