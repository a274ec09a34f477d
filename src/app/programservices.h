#pragma once

#include <QCoroTask>

// What the application shell starts and asks of the program's shared services: the session listener, the
// one-time token migration, the first-run state, the permission check, the improve flow and the update check.
class ProgramServices
{
public:
    ProgramServices() = default;
    virtual ~ProgramServices();
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    virtual void startAuthListener() = 0;
    virtual void stopAuthListener() = 0;
    virtual QCoro::Task<> migrateLegacyTokens() = 0;
    // Onboarding has been completed on this machine.
    virtual bool isOnboardingComplete() = 0;
    // Asks for the permission to read and replace selections when the program does not hold it yet.
    virtual void checkAccessibilityPermission() = 0;
    // The improve flow without the signed-in guard of the shortcut: the flow itself reports a signed-out user.
    virtual QCoro::Task<> improveSelectedText() = 0;
    // A check the user asked for, with its outcome shown.
    virtual void checkForUpdates() = 0;
};
