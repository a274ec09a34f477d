#pragma once

#include "app/onboardingmanager.h"
#include "app/permissioncheckers.h"
#include "auth/signinrig.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "fakes/memoryuserdefaults.h"
#include "ui/models/onboarding/onboardingviewmodel.h"
#include "ui/models/permissions/permissiongrants.h"
#include "ui/uiengine.h"

// What the onboarding window reaches, over fakes: the sign-in services, the permissions (accessibility not granted
// until a test says so), the onboarding progress in memory, and the window's model.
struct OnboardingRig : SignInRig
{
    OnboardingRig()
    {
        accessibility.trusted = true;
        accessibilitySwitch.current = {false, false};
    }

    // Makes `ui`'s views reach this rig.
    void provideTo(UiEngine &ui)
    {
        ui.provide("AppState", &appState);
        ui.provide("SignInFlows", &flows);
        ui.provide("Permissions", &checkers);
        ui.provide("PermissionGrants", &grants);
    }

    // Signs somebody in as the session manager does once the profile arrived.
    void signIn()
    {
        appState.updateUser(User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com")});
        scheduler.runPending();
    }

    // The desktop's accessibility service answers from now on: accessibility is granted at the next check.
    void grantAccessibility() { accessibilitySwitch.current = {true, true}; }

    FakeAccessibility accessibility;
    FakeAccessibilitySwitch accessibilitySwitch{scheduler};
    FakeRecordPermission recordPermission;
    FakeWorkspace workspace;
    PermissionCheckers checkers{{accessibility, accessibilitySwitch, recordPermission, [] { return true; }, scheduler}};
    PermissionGrants grants{accessibility, workspace};
    MemoryUserDefaults defaults;
    OnboardingManager onboarding{defaults};
    OnboardingViewModel model{appState, onboarding};
};
