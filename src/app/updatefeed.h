#pragma once

#include "app/versionnumber.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <variant>

// The newest release as the update feed describes it: {"version": "1.2.0", "url": "https://...", "notes": "..."}.
struct UpdateFeed
{
    QString versionText;
    VersionNumber version;
    // Where the user downloads the release: always an http or https address.
    QUrl downloadUrl;
    QString notes;

    // The feed in `body`, or why it cannot be used (for the log; the user is told the feed could not be read).
    static std::variant<UpdateFeed, QString> parse(const QByteArray &body);
};
