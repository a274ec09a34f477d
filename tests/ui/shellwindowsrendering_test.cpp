// The shell's windows drawn offscreen in the light and the dark palette: the popover signed in and signed out and
// the first-run window (the settings window has its own test). Their texts, sizes and what presses do
// are checked; the pictures are kept under the build folder (artifacts/ui/<window>-<state>-<theme>.png).
#include "app/onboardingmanager.h"
#include "backend/appstate.h"
#include "darkpalette.h"
#include "eventpump.h"
#include "fakes/memoryuserdefaults.h"
#include "quickitems.h"
#include "runtime/manualscheduler.h"
#include "ui/models/popoverviewmodel.h"
#include "ui/models/settingsviewmodel.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// name goes into the trace and the picture's file name; palette is applied before the view is
// made.
struct Theme
{
    const char *name;
    QPalette palette;
};

const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// The ASSERTs end only this helper, not the calling test. The press is sent only when both the
// interface and its action interface exist.
void pressThroughAccessibility(QQuickItem *target)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

class ShellWindowsTest : public ::testing::Test
{
protected:
    // Puts the default palette back so a dark run does not reach the next test.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    // A fresh engine's window of the view `name`, shown offscreen in `theme`.
    QQuickView *show(const QString &name, const QVariantMap &properties, const Theme &theme)
    {
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        QQuickView *view = m_ui->view(name, properties);
        EXPECT_NE(view, nullptr) << name.toStdString();
        if (view == nullptr) {
            return nullptr;
        }
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
        return view;
    }

    // Records a failure for a missing item and returns null; shown treats null as hidden.
    static QQuickItem *item(QQuickView *view, const char *name)
    {
        QQuickItem *found = findQuickItem(view->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static bool shown(QQuickItem *item) { return item != nullptr && item->isVisible(); }

    // The caller's name already includes the theme, e.g. "onboarding-dark" is saved as
    // onboarding-dark.png.
    static void saveArtifact(QQuickView *view, const QString &name)
    {
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(view->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The full name and the 100 credits are what the popover's labels are checked against ("100
    // credits").
    void signIn()
    {
        appState.updateUser(User{.id = QStringLiteral("u1"),
                                 .email = QStringLiteral("ada@example.com"),
                                 .fullName = QStringLiteral("Ada Lovelace")});
        appState.updateCredits(100);
        scheduler.runPending();
    }

    // The scheduler is declared before the state that is built on it.
    ManualScheduler scheduler;
    AppState appState{scheduler};
    std::unique_ptr<UiEngine> m_ui;
};

TEST_F(ShellWindowsTest, PopoverShowsTheAccountOrAWayToSignIn)
{
    // The signed-in states run first. resetUserState at the top of each pass signs out whatever
    // the previous pass left.
    for (const bool signedIn : {true, false}) {
        for (const Theme &theme : themes) {
            SCOPED_TRACE(std::string(signedIn ? "signed in " : "signed out ") + theme.name);
            appState.resetUserState(true);
            if (signedIn) {
                signIn();
            }
            int settingsOpened = 0;
            // The callback stands in for opening settings, so the sign-in press can be counted.
            PopoverViewModel model(appState, [&] { ++settingsOpened; });
            QQuickView *view = show(QStringLiteral("Popover"),
                                    {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}, theme);
            ASSERT_NE(view, nullptr);
            // The popover's window takes its QML root's size of 500 by 520.
            EXPECT_EQ(view->size(), QSize(500, 520));
            EXPECT_EQ(shown(item(view, "userName")), signedIn);
            EXPECT_EQ(shown(item(view, "credits")), signedIn);
            EXPECT_EQ(shown(item(view, "signIn")), !signedIn);
            if (signedIn) {
                EXPECT_EQ(item(view, "userName")->property("text").toString(), QStringLiteral("Ada Lovelace"));
                EXPECT_EQ(item(view, "userEmail")->property("text").toString(), QStringLiteral("ada@example.com"));
                EXPECT_EQ(item(view, "credits")->property("text").toString(), QStringLiteral("100 credits"));
            }
            saveArtifact(view, QStringLiteral("popover-%1-%2")
                                   .arg(signedIn ? QStringLiteral("signed-in") : QStringLiteral("signed-out"),
                                        QString::fromLatin1(theme.name)));
            if (!signedIn) {
                // Signed out, the sign-in button opens settings once and asks for the Account tab.
                // The pending tab is cleared so the next pass starts without one.
                pressThroughAccessibility(item(view, "signIn"));
                EXPECT_EQ(settingsOpened, 1);
                EXPECT_EQ(appState.pendingSettingsTab(), std::optional<int>(SettingsViewModel::Account));
                appState.setPendingSettingsTab(std::nullopt);
            }
            // The view goes before its model.
            m_ui.reset();
        }
    }
}

TEST_F(ShellWindowsTest, OnboardingWindowWelcomesAndFinishes)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // Fresh defaults in each pass, so onboarding starts incomplete for both themes.
        MemoryUserDefaults defaults;
        OnboardingManager onboarding(defaults);
        ASSERT_FALSE(onboarding.isOnboardingComplete());
        QQuickView *view = show(QStringLiteral("OnboardingWindow"),
                                {{QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(&onboarding)}}, theme);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), QSize(520, 600));
        saveArtifact(view, QStringLiteral("onboarding-%1").arg(QString::fromLatin1(theme.name)));

        // The "getStarted" press is what marks onboarding as complete.
        pressThroughAccessibility(item(view, "getStarted"));
        EXPECT_TRUE(onboarding.isOnboardingComplete());
        m_ui.reset();
    }
}

} // namespace
