#pragma once

#include "app/programservices.h"

#include <functional>

class AccessibilityManager;
class AuthService;
class ImproveFlow;
class SupabaseManager;

// The program's shared services behind what the application shell starts and asks.
class ShellServices : public ProgramServices
{
public:
    struct Parts
    {
        SupabaseManager &supabase;
        AuthService &auth;
        AccessibilityManager &accessibility;
        ImproveFlow &improveFlow;
        std::function<bool()> isOnboardingComplete;
        std::function<void()> checkForUpdates;
    };

    explicit ShellServices(Parts parts)
        : m_parts(std::move(parts))
    {}

    void startAuthListener() override;
    void stopAuthListener() override;
    QCoro::Task<> migrateLegacyTokens() override;
    bool isOnboardingComplete() override;
    void checkAccessibilityPermission() override;
    QCoro::Task<> improveSelectedText() override;
    void checkForUpdates() override;

private:
    Parts m_parts;
};
