#include "shell/shellservices.h"

#include "app/accessibilitymanager.h"
#include "app/improveflow.h"
#include "auth/authservice.h"
#include "auth/supabasemanager.h"

void ShellServices::startAuthListener()
{
    m_parts.supabase.startAuthListener();
}

void ShellServices::stopAuthListener()
{
    m_parts.supabase.stopAuthListener();
}

QCoro::Task<> ShellServices::migrateLegacyTokens()
{
    return m_parts.auth.migrateLegacyTokens();
}

bool ShellServices::isOnboardingComplete()
{
    return m_parts.isOnboardingComplete();
}

void ShellServices::checkAccessibilityPermission()
{
    m_parts.accessibility.checkAccessibilityPermission();
}

QCoro::Task<> ShellServices::improveSelectedText()
{
    return m_parts.improveFlow.improveSelectedText();
}

void ShellServices::checkForUpdates()
{
    m_parts.checkForUpdates();
}
