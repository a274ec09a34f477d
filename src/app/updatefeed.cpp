#include "app/updatefeed.h"

#include <QJsonDocument>
#include <QJsonObject>

std::variant<UpdateFeed, QString> UpdateFeed::parse(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        return QStringLiteral("the feed is not a JSON object");
    }
    const QJsonObject feed = document.object();

    const QString versionText = feed.value(QLatin1String("version")).toString().trimmed();
    const std::optional<VersionNumber> version = VersionNumber::parse(versionText);
    if (!version) {
        return QStringLiteral("\"version\" is not a dotted version number");
    }
    // The user's browser opens this address: only a web address with a host is taken, never a local file or a
    // command of another scheme.
    const QUrl url(feed.value(QLatin1String("url")).toString().trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return QStringLiteral("\"url\" is not an http or https address");
    }
    return UpdateFeed{versionText, *version, url, feed.value(QLatin1String("notes")).toString()};
}
