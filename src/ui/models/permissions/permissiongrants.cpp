/*
 * Supplies the permissions page's text for three permissions, along with what pressing Grant does.
 * title, description and isOptional are fixed per permission. explanation and grant consult the
 * accessibility platform first, and its unsupported reason overrides everything except for the
 * microphone. Granting reports no success flag; it returns the text the page should show, naming
 * what happens next or why it cannot.
 */
#include "ui/models/permissions/permissiongrants.h"

#include "app/permissionstatuschecker.h"
#include "platform/accessibility.h"
#include "platform/workspace.h"
#include "runtime/logger.h"

namespace {

// Returned for Input Monitoring, which has nothing to request here.
const QString shortcutsNeedNoPermission =
    QStringLiteral("X11 asks no permission for global shortcuts. This turns to Granted once the improve shortcut is "
                   "registered; if another program holds it, choose another combination under Shortcuts.");
const QString accessibilityTurningOn =
    QStringLiteral("Desktop accessibility is being turned on. If this stays at Grant, the desktop's accessibility "
                   "service (AT-SPI) is not installed or not running.");
const QString soundSettingsOpened =
    QStringLiteral("Connect a microphone or choose one in the sound settings; this turns to Granted once an audio "
                   "input is found.");
const QString noSoundSettings =
    QStringLiteral("No sound settings program was found. Connect a microphone or choose an input in your desktop's "
                   "sound settings; this turns to Granted once an audio input is found.");

} // namespace

PermissionGrants::PermissionGrants(Accessibility &accessibility, Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_accessibility(accessibility)
    , m_workspace(workspace)
{}

QString PermissionGrants::title(Permission permission) const
{
    switch (permission) {
    case Permission::Accessibility:
        return QStringLiteral("Accessibility");
    case Permission::InputMonitoring:
        return QStringLiteral("Input Monitoring");
    case Permission::Microphone:
        return QStringLiteral("Microphone");
    }
    return {};
}

QString PermissionGrants::description(Permission permission) const
{
    switch (permission) {
    case Permission::Accessibility:
        return QStringLiteral("Required to read and replace selected text in any application");
    case Permission::InputMonitoring:
        return QStringLiteral("Required for global keyboard shortcuts to work");
    case Permission::Microphone:
        return QStringLiteral("Optional - enables voice input feature");
    }
    return {};
}

bool PermissionGrants::isOptional(Permission permission) const
{
    // Only the microphone is optional; the other two are required.
    return permission == Permission::Microphone;
}

QString PermissionGrants::explanation(Permission permission, bool toolkitAccessibilityEnabled) const
{
    // The microphone never gets an explanation, not even the unsupported reason.
    if (permission == Permission::Microphone) {
        return {};
    }
    // An unsupported desktop explains both Accessibility and Input Monitoring with the same
    // reason.
    const QString unsupported = m_accessibility.unsupportedReason();
    if (!unsupported.isEmpty()) {
        return unsupported;
    }
    // Toolkit accessibility matters only to the Accessibility row.
    if (permission == Permission::Accessibility && !toolkitAccessibilityEnabled) {
        return PermissionStatusChecker::toolkitAccessibilityExplanation;
    }
    return {};
}

QString PermissionGrants::grant(Permission permission, PermissionStatusChecker *checker)
{
    switch (permission) {
    case Permission::Accessibility: {
        const QString unsupported = m_accessibility.unsupportedReason();
        if (!unsupported.isEmpty()) {
            return unsupported;
        }
        // A null checker skips turning toolkit accessibility on, but the text is still returned.
        if (checker != nullptr) {
            checker->grantToolkitAccessibility();
        }
        const QString limitation = m_accessibility.sessionLimitation();
        // A session limitation, when one is reported, replaces the turning-on hint.
        return limitation.isEmpty() ? accessibilityTurningOn : limitation;
    }
    case Permission::InputMonitoring: {
        const QString unsupported = m_accessibility.unsupportedReason();
        return unsupported.isEmpty() ? shortcutsNeedNoPermission : unsupported;
    }
    case Permission::Microphone:
        if (m_workspace.openSystemSettings(Workspace::SettingsPane::Microphone)) {
            return soundSettingsOpened;
        }
        // With no settings program to open, the failure is logged and the text points the user to
        // the desktop's own sound settings.
        Log::line(u"Permissions", QStringLiteral("No sound settings program to open for the microphone"));
        return noSoundSettings;
    }
    // Reached only for values outside the enum, which return no text.
    return {};
}
