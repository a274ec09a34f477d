#pragma once

#include <QString>

class UserDefaults;

// The general preferences of the settings window as stored in the user defaults, with their defaults, for the
// parts of the program that act on them.
namespace GeneralPreferences {

inline const QString showNotificationsKey = QStringLiteral("showNotifications");
inline const QString defaultSkillKey = QStringLiteral("defaultSkill");
inline const QString automaticSkill = QStringLiteral("auto");

// Desktop notifications are on unless the user turned them off.
bool showNotifications(const UserDefaults &defaults);
// The stored choice of the skill to start with, a skill's slug; automatic detection when nothing is stored. Whether
// the skill is still offered is for the account's list of skills to tell.
QString defaultSkill(const UserDefaults &defaults);

} // namespace GeneralPreferences
