/*
 * IdleUpdater stands in for the self-updater: it counts check requests and reports whether a check
 * may start to a single observer. SettingsWindowRig builds the settings window's services and view
 * models over fakes that share one manual scheduler and one AppState, and provideTo registers them
 * under the names the views look them up by. Members are constructed in declaration order, so each
 * is declared after everything it is given. Moving one earlier would hand it a dependency that is
 * not yet built.
 */
#pragma once

#include "app/permissioncheckers.h"
#include "app/updatermanager.h"
#include "auth/authservice.h"
#include "auth/supabasemanager.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "fakes/fakekeychain.h"
#include "fakes/fakelaunchatlogin.h"
#include "fakes/fakepermissions.h"
#include "fakes/fakewebauthsession.h"
#include "fakes/memoryuserdefaults.h"
#include "platform/updater.h"
#include "runtime/manualscheduler.h"
#include "ui/models/auth/signinflows.h"
#include "ui/models/permissions/permissiongrants.h"
#include "ui/models/popover/skillcatalog.h"
#include "ui/models/settings/accountsettingsmodel.h"
#include "ui/models/settings/defaultskillchoice.h"
#include "ui/models/settings/generalsettingsmodel.h"
#include "ui/models/settings/instructionssettingsmodel.h"
#include "ui/models/settings/shortcutsettingsmodel.h"
#include "ui/models/settingsviewmodel.h"

// A self-update service that only says whether a check may start.
class IdleUpdater : public Updater
{
public:
    // Counts calls to checkForUpdates, so a test can see that a check was asked for while nothing
    // is fetched.
    int checks = 0;

    // Without a registered observer, the value is only stored until observeCanCheckForUpdates is
    // called.
    void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        if (m_observer) {
            m_observer(canCheck);
        }
    }

    void start() override {}
    bool canCheckForUpdates() const override { return m_canCheck; }
    // Keeps one observer, replacing any earlier one, and calls it at once with the current value.
    // For example, after setCanCheck(false), a new observer hears false immediately.
    void observeCanCheckForUpdates(std::function<void(bool)> observer) override
    {
        m_observer = std::move(observer);
        m_observer(m_canCheck);
    }
    void checkForUpdates() override { ++checks; }

private:
    bool m_canCheck = true;
    std::function<void(bool)> m_observer;
};

// Everything the settings window reaches, over fakes on the manual clock; `provideTo` hands it to a UiEngine.
struct SettingsWindowRig
{
    SettingsWindowRig() { api.setAccessToken(QStringLiteral("token")); }

    ManualScheduler scheduler;
    AppState appState{scheduler};
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient api{QStringLiteral("http://127.0.0.1:8765"), transport, identity};
    PromptService prompts{api, appState};
    FakeWebAuthSession webAuth;
    FakeKeychain keychain;
    SupabaseManager supabase{identity, api, appState, prompts, webAuth};
    AuthService auth{identity, appState, api, keychain};
    MemoryUserDefaults defaults;
    FakeLaunchAtLogin launchAtLogin;
    FakeGlobalShortcuts shortcuts;
    FakeAccessibility accessibility;
    FakeAccessibilitySwitch accessibilitySwitch{scheduler};
    FakeRecordPermission recordPermission;
    FakeWorkspace workspace;
    IdleUpdater updater;
    // Declared after updater, which it is given.
    UpdaterManager updaterManager{updater};
    PermissionCheckers checkers{{accessibility, accessibilitySwitch, recordPermission, [] { return true; }, scheduler}};
    PermissionGrants grants{accessibility, workspace};
    // Raised by the last argument given to general, so a test can count how often the about view
    // was asked for.
    int aboutShown = 0;
    SettingsViewModel settings{appState};
    InstructionsSettingsModel instructions{appState, prompts};
    AccountSettingsModel account{appState, prompts, supabase, auth, scheduler};
    SkillCatalog skills{appState, prompts};
    DefaultSkillChoice defaultSkill{defaults, appState, skills};
    // The fixed about details let view tests compare exact text.
    GeneralSettingsModel general{defaults,
                                 launchAtLogin,
                                 defaultSkill,
                                 {QStringLiteral("0.1.0"), QStringLiteral("42"), QStringLiteral("All rights reserved"),
                                  QStringLiteral("https://lumora-prompt.example")},
                                 [this] { ++aboutShown; }};
    ShortcutSettingsModel shortcutSettings{shortcuts};
    // The trailing argument is a callback that does nothing.
    SignInFlows signInFlows{{appState, supabase, auth, scheduler, [] {}}};

    // Hands everything to a UiEngine's views.
    template <typename Engine>
    void provideTo(Engine &ui)
    {
        // skills, defaultSkill and settings are not provided by name.
        ui.provide("AccountSettings", &account);
        ui.provide("AppState", &appState);
        ui.provide("GeneralSettings", &general);
        ui.provide("InstructionsSettings", &instructions);
        ui.provide("Permissions", &checkers);
        ui.provide("PermissionGrants", &grants);
        ui.provide("ShortcutSettings", &shortcutSettings);
        ui.provide("SignInFlows", &signInFlows);
        ui.provide("Updater", &updaterManager);
    }
};
