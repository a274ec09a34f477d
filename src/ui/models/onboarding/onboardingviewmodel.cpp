/*
 * Connects the onboarding manager and the app's sign-in state to the onboarding window. The step
 * comes straight from the manager, while the tutorial page index is kept here and moves only while
 * the manager is on the tutorial step. On the last page, Next advances the manager instead of the
 * index, and each entry into the tutorial resets the index to page 0. Sign-in changes and
 * welcomeShown both move past the welcome step when somebody is signed in.
 */
#include "ui/models/onboarding/onboardingviewmodel.h"

#include "app/onboardingmanager.h"
#include "backend/appstate.h"

#include <QVariantMap>

namespace {

// One tutorial page's text and the symbol name shown with it.
struct TutorialPage
{
    QString symbol;
    QString title;
    QString description;
};

const QList<TutorialPage> &pages()
{
    // Built once on first use and shared from then on.
    static const QList<TutorialPage> list = {
        {QStringLiteral("text.cursor"), QStringLiteral("Select Your Prompt"),
         QStringLiteral("Select a prompt in ChatGPT, Claude, Cursor, Gemini, or any other AI tool on your computer.")},
        {QStringLiteral("keyboard"), QStringLiteral("Press the Hotkey"),
         QStringLiteral("Use Ctrl+Shift+I to instantly improve your selected text. You can customize this shortcut "
                        "later.")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("AI Improves Your Prompt"),
         QStringLiteral("Our AI analyzes your text and enhances it based on the detected context - video, image, "
                        "code, or general text.")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Instant Replace"),
         QStringLiteral("The improved prompt automatically replaces your selected text - no copy-paste needed!")},
    };
    return list;
}

} // namespace

OnboardingViewModel::OnboardingViewModel(AppState &appState, OnboardingManager &manager, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_manager(manager)
{
    connect(&m_manager, &OnboardingManager::currentStepChanged, this, &OnboardingViewModel::onStepChanged);
    connect(&m_appState, &AppState::isAuthenticatedChanged, this, &OnboardingViewModel::onAuthenticationChanged);
}

int OnboardingViewModel::step() const
{
    return static_cast<int>(m_manager.currentStep());
}

int OnboardingViewModel::tutorialPageCount() const
{
    return static_cast<int>(pages().size());
}

QVariantList OnboardingViewModel::tutorialPages() const
{
    QVariantList list;
    const int total = tutorialPageCount();
    for (int index = 0; index < total; ++index) {
        const TutorialPage &page = pages().at(index);
        // The badge counts from one: index 0 of 4 reads "Step 1 of 4".
        list.append(QVariantMap{{QStringLiteral("symbol"), page.symbol},
                                {QStringLiteral("title"), page.title},
                                {QStringLiteral("description"), page.description},
                                {QStringLiteral("badge"), QStringLiteral("Step %1 of %2").arg(index + 1).arg(total)}});
    }
    return list;
}

QString OnboardingViewModel::nextTitle() const
{
    return isLastPage() ? QStringLiteral("Continue") : QStringLiteral("Next");
}

QString OnboardingViewModel::nextSymbol() const
{
    return isLastPage() ? QStringLiteral("checkmark") : QStringLiteral("arrow.right");
}

void OnboardingViewModel::welcomeShown()
{
    onAuthenticationChanged();
}

void OnboardingViewModel::nextPage()
{
    // Ignored outside the tutorial, so a stray press on another step can neither change the page
    // nor advance.
    if (m_manager.currentStep() != OnboardingManager::Step::Tutorial) {
        return;
    }
    // On the last page (index 3 of 4), Next hands over to the manager rather than moving the index
    // past the end.
    if (isLastPage()) {
        m_manager.nextStep();
    } else {
        setTutorialPage(m_tutorialPage + 1);
    }
}

void OnboardingViewModel::previousPage()
{
    // canGoBack keeps the index from dropping below zero.
    if (m_manager.currentStep() == OnboardingManager::Step::Tutorial && canGoBack()) {
        setTutorialPage(m_tutorialPage - 1);
    }
}

void OnboardingViewModel::finish()
{
    m_manager.completeOnboarding();
}

void OnboardingViewModel::onStepChanged()
{
    // The tutorial starts at its first page each time it shows.
    if (m_manager.currentStep() == OnboardingManager::Step::Tutorial) {
        setTutorialPage(0);
    }
    // Emitted on every manager step change, including when the page was already 0.
    Q_EMIT stepChanged();
}

// The welcome page completes each time somebody gets signed in while it shows (and when it shows to somebody
// already signed in, who would otherwise wait for a change that never comes).
void OnboardingViewModel::onAuthenticationChanged()
{
    // The completion check keeps a finished onboarding from being moved on again.
    if (m_appState.isAuthenticated() && m_manager.currentStep() == OnboardingManager::Step::Welcome &&
        !m_manager.isOnboardingComplete()) {
        m_manager.nextStep();
    }
}

void OnboardingViewModel::setTutorialPage(int page)
{
    // Setting the same page emits nothing, so resetting to 0 when already there stays silent.
    if (m_tutorialPage != page) {
        m_tutorialPage = page;
        Q_EMIT tutorialPageChanged();
    }
}
