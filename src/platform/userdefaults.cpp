#include "platform/userdefaults.h"

UserDefaults::~UserDefaults() = default;

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant stored = value(key);
    // A settings file gives back every value as text, and a hand-edited one may say "1" or "yes".
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
    }
    return stored.toBool();
}
