#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The origin that a wordloom-server started with `--port 0` announces in its ready line ("wordloom-server listening
// on http://127.0.0.1:PORT ..."); empty while the line has not been printed.
inline QString announcedServerOrigin(const QByteArray &output)
{
    static const QRegularExpression ready(QStringLiteral("listening on (http://[^\\s]+)"));
    const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The name of the environment variable that points a test or benchmark build of the program at a private server.
inline constexpr const char *testOriginVariable = "LUMORA_TEST_ORIGIN";
