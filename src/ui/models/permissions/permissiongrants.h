#pragma once

#include <QObject>
#include <QString>

class Accessibility;
class PermissionStatusChecker;
class Workspace;

// What each permission row says and what its "Grant" button does on this desktop. X11 has no consent dialogs:
// accessibility is the desktop's toolkit accessibility switch (nothing can be turned on in a session without X11
// access, which the row explains), global shortcuts need no permission at all (the row says so), and the
// microphone is an audio input, chosen in the sound settings.
class PermissionGrants : public QObject
{
    Q_OBJECT

public:
    enum class Permission
    {
        Accessibility,
        InputMonitoring,
        Microphone,
    };
    Q_ENUM(Permission)

    // Both collaborators must outlive this object.
    PermissionGrants(Accessibility &accessibility, Workspace &workspace, QObject *parent = nullptr);

    Q_INVOKABLE QString title(Permission permission) const;
    // The line under the title where rows are described (the onboarding page).
    Q_INVOKABLE QString description(Permission permission) const;
    // The program works without it; only voice input needs it.
    Q_INVOKABLE bool isOptional(Permission permission) const;
    // Said under a row that is not granted before anything is pressed: why it cannot be granted here, or what
    // "Grant" is about to turn on while the desktop's toolkit accessibility is off. Empty when there is nothing to
    // say.
    Q_INVOKABLE QString explanation(Permission permission, bool toolkitAccessibilityEnabled) const;
    // Runs the row's grant action and returns the sentence to show under the row afterwards (empty when the
    // action speaks for itself). The row itself changes only through the checker's next check.
    Q_INVOKABLE QString grant(Permission permission, PermissionStatusChecker *checker);

private:
    Accessibility &m_accessibility;
    Workspace &m_workspace;
};
