// The sign-in sub-screens of onboarding's welcome page and of the account tab, each drawn offscreen in the light
// and the dark palette (artifacts/ui/signin-<surface>-<state>-<theme>.png), with their texts and which buttons
// work checked.
#include "app/onboardingmanager.h"
#include "darkpalette.h"
#include "eventpump.h"
#include "fakes/memoryuserdefaults.h"
#include "quickitems.h"
#include "signinrig.h"
#include "support/qtprinters.h"
#include "ui/models/onboarding/onboardingviewmodel.h"
#include "ui/uiengine.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace {

// `name` labels the trace and the saved picture. `palette` is set for the whole application before
// the view is built.
struct Theme
{
    const char *name;
    QPalette palette;
};

// Light is the default-constructed palette.
const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// `view` is a QML snippet placed inside the host Rectangle. It must give itself the id `view`,
// because the host reads `view.flow`. `height` is the window height.
struct Surface
{
    const char *name;
    QByteArray view;
    int height;
};

// Only the onboarding view takes the host's page model. Both leave the same side margin in the
// 520-wide window: 20+480+20 and 24+472+24.
const QList<Surface> surfaces = {
    {"onboarding", "OnboardingWelcomeView { id: view; model: host.pageModel; width: 480; x: 20; y: 20 }", 760},
    {"account", "AccountSignedOutView { id: view; width: 472; x: 24; y: 24 }", 860},
};

// One state of the screens: how to get there, and what shows then.
struct State
{
    const char *name;
    // Drives the shared rig and the surface's flow into this state after the view is shown.
    std::function<void(SignInRig &, SignInFlowModel &)> arrange;
    // An empty title means that surface's title is not checked in this state.
    QString onboardingTitle;
    QString accountTitle;
};

// `rig` is a fixture member, so its services and fakes are shared by every show() in a test. Each
// loop iteration has to undo what its state left behind.
class SignInScreensTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_window.reset();
        m_host.reset();
        // Later tests start again from the default palette.
        QGuiApplication::setPalette(QPalette());
    }

    // The surface's view in a window of its own, in `theme`; its flow.
    SignInFlowModel *show(const Surface &surface, const Theme &theme)
    {
        // Set before the engine and the view are created, so the view is built in this theme.
        QGuiApplication::setPalette(theme.palette);
        // A new engine for each show, which replaces the previous one. Callers reset the host and
        // window before calling show again.
        m_ui = std::make_unique<UiEngine>();
        m_ui->provide("AppState", &rig.appState);
        m_ui->provide("SignInFlows", &rig.flows);
        QQmlComponent component(m_ui->engine());
        // The host exposes `pageModel` for the onboarding view and re-exports the view's flow as
        // `flow`, which is read at the end of show().
        component.setData("import QtQuick\nimport Lumora.Ui\nRectangle {\n id: host\n property QtObject pageModel\n"
                          " readonly property QtObject flow: view.flow\n color: DSColors.windowBackground\n" +
                              surface.view + "\n}\n",
                          QUrl(QStringLiteral("qrc:/signinhost.qml")));
        // Passing pageModel as an initial property gives the onboarding view its model before its
        // bindings first run.
        m_host.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&m_pageModel)}})));
        EXPECT_NE(m_host, nullptr) << component.errorString().toStdString();
        // EXPECT rather than ASSERT, because ASSERT cannot return a pointer. The nullptr goes back
        // so the caller can stop with its own ASSERT.
        if (!m_host) {
            return nullptr;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(520, surface.height);
        // The host fills the window before it is parented into the window's content item.
        m_host->setSize(m_window->size());
        m_host->setParentItem(m_window->contentItem());
        m_window->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return m_window->isExposed(); }));
        // Null if the view's flow is not a SignInFlowModel; callers assert on it.
        return qobject_cast<SignInFlowModel *>(m_host->property("flow").value<QObject *>());
    }

    // The item named `name` that shows now (several sub-screens name their parts alike; one shows at a time).
    QQuickItem *shownItem(const char *name) const
    {
        // A miss is recorded as a failure here, and nullptr is returned so callers can go on.
        QQuickItem *found = findShown(m_host.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Depth-first search that stops at any invisible item, so the same-named parts of hidden
    // sub-screens are skipped. Returns the first visible match in child order.
    static QQuickItem *findShown(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findShown(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    QString shownText(const char *name) const
    {
        QQuickItem *item = shownItem(name);
        // If nothing is found, returns an empty string; the failure is already recorded.
        return item ? item->property("text").toString() : QString();
    }

    bool isEnabled(const char *name) const
    {
        QQuickItem *item = shownItem(name);
        // A missing item counts as disabled.
        return item != nullptr && item->isEnabled();
    }

    void saveArtifact(const QString &name)
    {
        // Outline colours animate for 0.15 s.
        m_window->update();
        // The predicate never holds, so events are pumped until the limit of 250 passes, which is
        // longer than the outline animation.
        pumpEventsUntil([] { return false; }, 250);
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Declared before the page model, which takes rig.appState during initialisation.
    SignInRig rig;
    MemoryUserDefaults m_defaults;
    OnboardingManager m_onboarding{m_defaults};
    OnboardingViewModel m_pageModel{rig.appState, m_onboarding};
    std::unique_ptr<UiEngine> m_ui;
    std::unique_ptr<QQuickItem> m_host;
    // Declared last, so it is destroyed first.
    std::unique_ptr<QQuickWindow> m_window;
};

// The address every state arranges, and the one the code-entry screens are expected to show.
const QString ada = QStringLiteral("ada@example.com");

// Calls the given AppState setter with `ada` through the member pointer, then runs the scheduler
// so the pending state has taken effect before the checks.
void pending(SignInRig &rig, void (AppState::*set)(QString))
{
    (rig.appState.*set)(ada);
    rig.scheduler.runPending();
}

const QList<State> states = {
    {"form", [](SignInRig &, SignInFlowModel &) {}, QString(), QStringLiteral("Welcome Back")},
    {"form-error",
     [](SignInRig &rig, SignInFlowModel &flow) {
         // The next password sign-in fails with this message, so submit() leaves the form showing
         // its error.
         flow.setEmail(ada);
         flow.setPassword(QStringLiteral("wrong"));
         rig.identity.failNext(QStringLiteral("passwordSignIn"), QStringLiteral("Invalid login credentials"));
         flow.submit();
     },
     QString(), QStringLiteral("Welcome Back")},
    {"register", [](SignInRig &, SignInFlowModel &flow) { flow.toggleRegistering(); }, QString(),
     QStringLiteral("Create Account")},
    {"provider-waiting",
     [](SignInRig &rig, SignInFlowModel &flow) {
         // The provider window stays open, so the flow keeps waiting; the cleanup cancels it.
         rig.webAuth.stayOpen();
         flow.signInWithGoogle();
     },
     QString(), QStringLiteral("Welcome Back")},
    {"signin-code-request", [](SignInRig &, SignInFlowModel &flow) { flow.requestSignInCode(); },
     QStringLiteral("Sign in with Code"), QStringLiteral("Sign In with Code")},
    {"reset-request", [](SignInRig &, SignInFlowModel &flow) { flow.requestPasswordReset(); },
     QStringLiteral("Reset Password"), QStringLiteral("Reset Password")},
    {"confirmation-code",
     [](SignInRig &rig, SignInFlowModel &) { pending(rig, &AppState::setEmailConfirmationPending); },
     QStringLiteral("Verify Your Email"), QStringLiteral("Verify Your Email")},
    {"confirmation-code-rejected",
     [](SignInRig &rig, SignInFlowModel &flow) {
         // The failure is armed before the code is typed, because entering eight digits starts the
         // verification, as the digit-box test below also shows.
         pending(rig, &AppState::setEmailConfirmationPending);
         rig.identity.failNext(QStringLiteral("verifyEmailCode"), QStringLiteral("Token has expired or is invalid"));
         flow.setOtpCode(QStringLiteral("12345678"));
     },
     QStringLiteral("Verify Your Email"), QStringLiteral("Verify Your Email")},
    {"signin-code-verifying",
     [](SignInRig &rig, SignInFlowModel &flow) {
         // Verification is held pending. A four-digit code comes first, then the full eight, so
         // the flow is left loading and the verifying indicator shows. The cleanup releases the
         // held call.
         pending(rig, &AppState::setPasswordlessLoginPending);
         rig.identity.holdNext(QStringLiteral("verifyEmailCode"));
         flow.setOtpCode(QStringLiteral("1234"));
         flow.setOtpCode(QStringLiteral("12345678"));
     },
     QStringLiteral("Enter Your Code"), QStringLiteral("Enter Code")},
    {"reset-code", [](SignInRig &rig, SignInFlowModel &) { pending(rig, &AppState::setRecoveryOTPPending); },
     QStringLiteral("Reset Password"), QStringLiteral("Reset Password")},
};

// Two surfaces × ten states × two themes gives forty renderings, each in a newly built window.
TEST_F(SignInScreensTest, EverySubScreenInBothPlacesAndThemes)
{
    for (const Surface &surface : surfaces) {
        for (const State &state : states) {
            for (const Theme &theme : themes) {
                SCOPED_TRACE(std::string(surface.name) + " " + state.name + " " + theme.name);
                SignInFlowModel *flow = show(surface, theme);
                ASSERT_NE(flow, nullptr);
                state.arrange(rig, *flow);
                // The title to check is chosen by the surface the flow reports, not by the surface
                // row.
                const bool onboarding = flow->surface() == SignInSurface::Onboarding;
                const QString title = onboarding ? state.onboardingTitle : state.accountTitle;
                if (!title.isEmpty()) {
                    EXPECT_EQ(shownText("title"), title);
                }
                if (flow->showsForm()) {
                    // The submit button is enabled exactly when the flow says it can submit.
                    EXPECT_EQ(isEnabled("submit"), flow->canSubmit());
                    if (!flow->errorMessage().isEmpty()) {
                        EXPECT_EQ(shownText("errorMessage"), flow->errorMessage());
                    }
                }
                if (flow->showsCodeEntry()) {
                    EXPECT_EQ(shownText("codeAddress"), ada);
                    // The verifying indicator is visible exactly while the flow is loading.
                    EXPECT_EQ(findShown(m_host.get(), QStringLiteral("verifying")) != nullptr, flow->isLoading());
                }
                saveArtifact(QStringLiteral("signin-%1-%2-%3")
                                 .arg(QString::fromLatin1(surface.name), QString::fromLatin1(state.name),
                                      QString::fromLatin1(theme.name)));

                // Undoes whatever the state left running on the shared rig: a held verification,
                // an open provider window and any pending code screen. runPending lets those
                // changes land before the next iteration shows the form.
                rig.identity.releaseHeld();
                rig.webAuth.cancel();
                rig.appState.clearEmailConfirmationPending();
                rig.appState.clearPasswordlessLoginPending();
                rig.appState.clearRecoveryOTPPending();
                rig.scheduler.runPending();
                // Window and host go before the next show() replaces the engine.
                m_window.reset();
                m_host.reset();
            }
        }
    }
}

TEST_F(SignInScreensTest, TheSubmitButtonWorksOnceBothFieldsAreTyped)
{
    for (const Surface &surface : surfaces) {
        SCOPED_TRACE(surface.name);
        SignInFlowModel *flow = show(surface, themes.first());
        ASSERT_NE(flow, nullptr);
        EXPECT_FALSE(isEnabled("submit"));
        // Writing the fields' text property. The email alone does not enable submit; the password
        // has to be typed too.
        shownItem("email")->setProperty("text", ada);
        EXPECT_FALSE(isEnabled("submit"));
        shownItem("password")->setProperty("text", QStringLiteral("secret"));
        EXPECT_TRUE(isEnabled("submit"));
        // Text written into the field reaches the flow.
        EXPECT_EQ(flow->email(), ada);
        m_window.reset();
        m_host.reset();
    }
}

TEST_F(SignInScreensTest, TheDigitBoxesShowTheCodeAndMarkARejectedOne)
{
    // The last surface, the account tab.
    SignInFlowModel *flow = show(surfaces.last(), themes.first());
    ASSERT_NE(flow, nullptr);
    pending(rig, &AppState::setPasswordlessLoginPending);
    // Setting text does not emit textEdited, so it is invoked by hand. The flow keeps only the
    // digits, "12-3" becomes "123", the field is rewritten to match, and the third box, box2,
    // shows "3".
    shownItem("codeField")->setProperty("text", QStringLiteral("12-3"));
    QMetaObject::invokeMethod(shownItem("codeField"), "textEdited");
    EXPECT_EQ(flow->otpCode(), QStringLiteral("123"));
    EXPECT_EQ(shownItem("codeField")->property("text").toString(), QStringLiteral("123"));
    EXPECT_EQ(findQuickItem(shownItem("box2"), QStringLiteral("digit"))->property("text").toString(),
              QStringLiteral("3"));

    // A rejected full code puts the invalid-code message on screen, animates box0's outline to the
    // colour below, and empties the field.
    rig.identity.failNext(QStringLiteral("verifyEmailCode"), QStringLiteral("Token has expired or is invalid"));
    flow->setOtpCode(QStringLiteral("12345678"));
    EXPECT_EQ(shownText("errorMessage"), SignInFlowModel::invalidCodeMessage);
    // Reads box0's border colour fresh on each call, so the pump below can follow the animation.
    const auto boxOutline = [&] {
        return shownItem("box0")->property("border").value<QObject *>()->property("color").value<QColor>();
    };
    EXPECT_TRUE(pumpEventsUntil([&] { return boxOutline() == QColor(QStringLiteral("#ff3b30")); }));
    EXPECT_TRUE(shownItem("codeField")->property("text").toString().isEmpty());
}

// For each surface: open the request-code screen, type the address into its entry, and press
// Return. After runPending, the flow is on the sign-in code screen.
TEST_F(SignInScreensTest, EnterInAFieldSubmitsItsScreen)
{
    for (const Surface &surface : surfaces) {
        SCOPED_TRACE(surface.name);
        SignInFlowModel *flow = show(surface, themes.first());
        ASSERT_NE(flow, nullptr);
        flow->requestSignInCode();
        // The request screen may not show at once, so events are pumped until it does.
        ASSERT_TRUE(
            pumpEventsUntil([&] { return findShown(m_host.get(), QStringLiteral("requestEmail")) != nullptr; }));
        QQuickItem *entry = findQuickItem(shownItem("requestEmail"), QStringLiteral("entry"));
        ASSERT_NE(entry, nullptr);
        entry->forceActiveFocus();
        // One key click per character, sent as a Latin-1 key.
        for (const QChar character : ada) {
            QTest::keyClick(m_window.get(), character.toLatin1());
        }
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        rig.scheduler.runPending();
        EXPECT_EQ(flow->screen(), SignInScreen::SignInCode);
        // Clears the pending code state so the next surface starts on the form.
        rig.appState.clearPasswordlessLoginPending();
        rig.scheduler.runPending();
        m_window.reset();
        m_host.reset();
    }
}

} // namespace
