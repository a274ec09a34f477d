#include "app/generalpreferences.h"

#include "platform/userdefaults.h"

namespace GeneralPreferences {

QStringList defaultSkillValues()
{
    return {automaticSkill, QStringLiteral("text-improvement"), QStringLiteral("video-prompt"),
            QStringLiteral("image-prompt")};
}

QStringList defaultSkillTitles()
{
    return {QStringLiteral("Auto-detect"), QStringLiteral("Text Improvement"), QStringLiteral("Video Prompt"),
            QStringLiteral("Image Prompt")};
}

bool showNotifications(const UserDefaults &defaults)
{
    const QVariant stored = defaults.value(showNotificationsKey);
    return !stored.isValid() || defaults.boolValue(showNotificationsKey);
}

QString defaultSkill(const UserDefaults &defaults)
{
    const QString stored = defaults.value(defaultSkillKey).toString();
    return defaultSkillValues().contains(stored) ? stored : automaticSkill;
}

} // namespace GeneralPreferences
