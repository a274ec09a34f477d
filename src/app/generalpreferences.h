#pragma once

#include <QString>
#include <QStringList>

class UserDefaults;

// The general preferences of the settings window as stored in the user defaults, with their defaults, for the
// parts of the program that act on them.
namespace GeneralPreferences {

inline const QString showNotificationsKey = QStringLiteral("showNotifications");
inline const QString defaultSkillKey = QStringLiteral("defaultSkill");
inline const QString automaticSkill = QStringLiteral("auto");

// The skills a user can start with, in menu order: stored values and their shown names.
QStringList defaultSkillValues();
QStringList defaultSkillTitles();

// Desktop notifications are on unless the user turned them off.
bool showNotifications(const UserDefaults &defaults);
// The skill selected at start: the stored choice while it is one of defaultSkillValues(), else automatic
// detection (a stored skill that is no longer offered, or nothing stored).
QString defaultSkill(const UserDefaults &defaults);

} // namespace GeneralPreferences
