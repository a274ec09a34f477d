#include "runtime/redactedurl.h"

#include <QStringList>

namespace {

const QString hidden = QStringLiteral("<redacted>");

QString redactedParameters(const QString &parameters)
{
    QStringList pieces = parameters.split(QLatin1Char('&'));
    for (QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            piece = piece.left(equals + 1) + hidden;
        } else if (!piece.isEmpty()) {
            piece = hidden;
        }
    }
    return pieces.join(QLatin1Char('&'));
}

// Credentials in the authority ("scheme://user:password@host/...") are hidden as well; the host stays.
QString redactedAuthority(const QString &address)
{
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    if (separator < 0) {
        return address;
    }
    const qsizetype authorityStart = separator + 3;
    qsizetype authorityEnd = address.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0) {
        authorityEnd = address.size();
    }
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart) {
        return address;
    }
    return address.left(authorityStart) + hidden + address.mid(at);
}

} // namespace

QString redactedUrl(const QString &url)
{
    QString rest = url;
    QString fragment;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = QLatin1Char('#') + redactedParameters(rest.mid(hash + 1));
        rest.truncate(hash);
    }
    QString query;
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        query = QLatin1Char('?') + redactedParameters(rest.mid(question + 1));
        rest.truncate(question);
    }
    return redactedAuthority(rest) + query + fragment;
}
