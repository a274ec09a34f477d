// The sign-in sub-screens over the accessibility bus, on onboarding's page and in the account tab, and the first-run
// window's other pages: every control of the form, a request screen, a code entry, the tutorial and the permissions
// page is named, and a screen reader's "Press" works on them.
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "onboarding/onboardingrig.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

// Hosts sign-in views in plain windows of the rig's engine; every host and window made during a
// test is kept until the fixture ends.
class SignInScreensAccessibilityTest : public ::testing::Test
{
protected:
    // The rig's objects are provided to the engine before any QML is compiled in show().
    void SetUp() override { rig.provideTo(m_ui); }

    // A window showing `view` (a QML object of the module); its flow.
    SignInFlowModel *show(const QByteArray &view)
    {
        QQmlComponent component(m_ui.engine());
        // The host Rectangle reads `flow` from view.flow, so each `view` snippet must declare `id:
        // view`; the host is 520 by 860, the same as the window it is placed in.
        component.setData("import QtQuick\nimport Lumora.Ui\nRectangle {\n id: host\n property QtObject pageModel\n"
                          " readonly property QtObject flow: view.flow\n width: 520\n height: 860\n" +
                              view + "\n}\n",
                          QUrl(QStringLiteral("qrc:/signinhost.qml")));
        auto host = std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&rig.model)}})));
        // EXPECT rather than ASSERT, since gtest's ASSERT can only be used in a function returning
        // void; a null host returns null, which the test then asserts on.
        EXPECT_NE(host, nullptr) << component.errorString().toStdString();
        if (!host) {
            return nullptr;
        }
        auto window = std::make_unique<QQuickWindow>();
        window->resize(520, 860);
        // The host is not the root of a QQuickView, so it is parented into the window's content
        // item to be drawn and reach the bus.
        host->setParentItem(window->contentItem());
        window->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return window->isExposed(); }));
        auto *flow = qobject_cast<SignInFlowModel *>(host->property("flow").value<QObject *>());
        // Both are kept so the host outlives this call; m_hosts is declared after m_windows, so
        // the hosts are destroyed before the windows they sit in.
        m_hosts.push_back(std::move(host));
        m_windows.push_back(std::move(window));
        return flow;
    }

    void expectEveryControlNamed()
    {
        pumpEventsUntil([] { return false; }, 100);
        EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");
    }

    OnboardingRig rig;
    UiEngine m_ui;
    std::vector<std::unique_ptr<QQuickWindow>> m_windows;
    std::vector<std::unique_ptr<QQuickItem>> m_hosts;
};

TEST_F(SignInScreensAccessibilityTest, EverySubScreenNamesItsControlsAndPressesWork)
{
    // Two flows are on screen at once, one on onboarding's page and one in the account tab, each
    // in its own window.
    SignInFlowModel *onboarding =
        show("OnboardingWelcomeView { id: view; model: host.pageModel; width: 480; x: 20; y: 20 }");
    SignInFlowModel *account = show("AccountSignedOutView { id: view; width: 472; x: 24; y: 24 }");
    ASSERT_NE(onboarding, nullptr);
    ASSERT_NE(account, nullptr);
    // With the browser kept open, the Apple sign-in stays loading, so its cancel control is there
    // for the walk and the press.
    rig.webAuth.stayOpen();
    onboarding->signInWithApple();
    expectEveryControlNamed();

    // The form's ways to a code, as a screen reader presses them.
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Cancel browser sign-in")));
    EXPECT_TRUE(pumpEventsUntil([&] { return !onboarding->appleLoading(); }));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign in with code")));
    EXPECT_TRUE(pumpEventsUntil([&] { return onboarding->screen() == SignInScreen::SignInCodeRequest; }));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Forgot Password?")));
    // The forgot-password press is checked on the account flow, while the code request above is
    // checked on onboarding's.
    EXPECT_TRUE(pumpEventsUntil([&] { return account->screen() == SignInScreen::ResetCodeRequest; }));
    pumpEventsUntil([] { return false; }, 100);
    expectEveryControlNamed();

    // Both on a code entry.
    rig.appState.setRecoveryOTPPending(QStringLiteral("ada@example.com"));
    rig.scheduler.runPending();
    rig.scheduler.advance(60);
    EXPECT_TRUE(pumpEventsUntil([&] { return account->screen() == SignInScreen::ResetCode; }));
    expectEveryControlNamed();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Resend code")));
    // Either flow may own the pressed Resend; this passes as soon as one countdown no longer
    // allows a resend.
    EXPECT_TRUE(pumpEventsUntil(
        [&] { return !account->resendCountdown()->canResend() || !onboarding->resendCountdown()->canResend(); }));
}

TEST_F(SignInScreensAccessibilityTest, TheTutorialAndThePermissionsPageNameTheirControls)
{
    // The whole first-run window this time, not a host, bound to the rig's model.
    QQuickView *window = m_ui.view(QStringLiteral("onboarding/OnboardingWindow"),
                                   {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&rig.model)}});
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(pumpEventsUntil([&] { return window->isExposed(); }));
    rig.signIn();
    // After sign-in the tutorial's Next is waited for on the bus, with a limit of 5000, rather
    // than assumed to be there.
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Next"), 5000).has_value());
    expectEveryControlNamed();

    // Walks the tutorial as a reader's user would, with one Back in between and a short fixed wait
    // after each press so the next page reaches the bus, ending with Continue.
    for (const char *press : {"Next", "Back", "Next", "Next", "Next", "Continue"}) {
        ASSERT_TRUE(pressAccessibleControl(QString::fromLatin1(press))) << press;
        pumpEventsUntil([] { return false; }, 100);
    }
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Configure later"), 5000).has_value());
    rig.scheduler.runPending();
    expectEveryControlNamed();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Configure later")));
    // Configure later must finish onboarding.
    EXPECT_TRUE(pumpEventsUntil([&] { return rig.onboarding.isOnboardingComplete(); }));
}

} // namespace
