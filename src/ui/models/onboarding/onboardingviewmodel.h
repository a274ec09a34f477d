#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

class AppState;
class OnboardingManager;

// The onboarding window's pages: the welcome page, which moves on once somebody is signed in; the four-page
// tutorial; the permissions page, which completes onboarding.
class OnboardingViewModel : public QObject
{
    Q_OBJECT
    // OnboardingManager::Step: 0 welcome, 1 tutorial, 2 permissions.
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int tutorialPage READ tutorialPage NOTIFY tutorialPageChanged)
    Q_PROPERTY(int tutorialPageCount READ tutorialPageCount CONSTANT)
    // Each page: {symbol, title, description, badge}.
    Q_PROPERTY(QVariantList tutorialPages READ tutorialPages CONSTANT)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY tutorialPageChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY tutorialPageChanged)
    Q_PROPERTY(QString nextSymbol READ nextSymbol NOTIFY tutorialPageChanged)

public:
    OnboardingViewModel(AppState &appState, OnboardingManager &manager, QObject *parent = nullptr);

    int step() const;
    int tutorialPage() const { return m_tutorialPage; }
    int tutorialPageCount() const;
    QVariantList tutorialPages() const;
    bool canGoBack() const { return m_tutorialPage >= 1; }
    bool isLastPage() const { return m_tutorialPage == tutorialPageCount() - 1; }
    QString nextTitle() const;
    QString nextSymbol() const;

    // The welcome page is showing: somebody already signed in moves on at once.
    Q_INVOKABLE void welcomeShown();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // "Finish Setup" and "Configure later": onboarding is complete, and the window goes.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void stepChanged();
    void tutorialPageChanged();

private:
    void onStepChanged();
    void onAuthenticationChanged();
    void setTutorialPage(int page);

    AppState &m_appState;
    OnboardingManager &m_manager;
    int m_tutorialPage = 0;
};
