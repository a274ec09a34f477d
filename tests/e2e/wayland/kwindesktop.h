#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// KWin's side of the Wayland tests' desktop (tools/test-session --kwin).

// Lets `executable` use the Wayland interfaces `interfaces` (comma-separated, e.g. "org_kde_kwin_fake_input"): KWin
// offers KDE's restricted interfaces only to an executable that a desktop entry in $XDG_DATA_HOME/applications
// names with them. `entryName` names the entry's file. False when the entry could not be written.
bool grantKWinInterfaces(const QString &entryName, const QString &executable, const QString &interfaces);

// The caption of the window KWin activated last; none when no window is active. A KWin script of the test reports
// every activation over the session bus from the first call on.
std::optional<QString> kwinActiveWindowCaption();

// A picture of `area` of KWin's screen through its screenshot service; none, with the reason in `why`, when KWin
// refused or did not answer.
std::optional<QImage> kwinScreenPicture(QRect area, QString *why);
