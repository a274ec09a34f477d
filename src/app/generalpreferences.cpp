#include "app/generalpreferences.h"

#include "platform/userdefaults.h"

namespace GeneralPreferences {

bool showNotifications(const UserDefaults &defaults)
{
    const QVariant stored = defaults.value(showNotificationsKey);
    return !stored.isValid() || defaults.boolValue(showNotificationsKey);
}

QString defaultSkill(const UserDefaults &defaults)
{
    const QString stored = defaults.value(defaultSkillKey).toString();
    return stored.isEmpty() ? automaticSkill : stored;
}

} // namespace GeneralPreferences
