/*
 * Wraps the identity service's token JSON as a session, keeping the whole JSON object and reading
 * each field from it on demand. A session is built either from a token response by
 * fromTokenResponse, which fills in an absolute expiry when only a lifetime is given, or from
 * stored bytes by fromStored, the inverse of toStored. Both refuse an object that lacks either
 * token or a positive expiry. setUser edits the kept object, so the next toStored carries the new
 * user, and secondsLeft measures the expiry against a clock the caller supplies.
 */
#include "auth/gotrue/gotruesession.h"

#include <QJsonDocument>
#include <QtNumeric>

namespace {

const QLatin1StringView accessTokenKey("access_token");
const QLatin1StringView refreshTokenKey("refresh_token");
const QLatin1StringView expiresInKey("expires_in");
const QLatin1StringView expiresAtKey("expires_at");
const QLatin1StringView userKey("user");

// A missing key and a non-string value both read as an empty string, so both count as no text.
bool hasText(const QJsonObject &json, QLatin1StringView key)
{
    return !json.value(key).toString().isEmpty();
}

} // namespace

std::optional<GoTrueSession> GoTrueSession::fromTokenResponse(QJsonObject response, const QDateTime &now)
{
    // toInteger yields 0 for a missing or non-numeric value, so such a response fails the
    // positive-lifetime check below.
    const qint64 expiresIn = response.value(expiresInKey).toInteger();
    if (!hasText(response, accessTokenKey) || !hasText(response, refreshTokenKey) || expiresIn <= 0) {
        return std::nullopt;
    }
    // A positive expires_at that is already present is kept as given; only a missing or
    // non-positive one is derived. Example: now at 1,000,000 seconds and expires_in 3600 store
    // expires_at 1,003,600.
    if (response.value(expiresAtKey).toInteger() <= 0) {
        // A lifetime that ends beyond what the clock can count is not one the service issues.
        qint64 expiresAt = 0;
        if (qAddOverflow(now.toSecsSinceEpoch(), expiresIn, &expiresAt)) {
            return std::nullopt;
        }
        response.insert(expiresAtKey, expiresAt);
    }
    return GoTrueSession(std::move(response));
}

std::optional<GoTrueSession> GoTrueSession::fromStored(const QByteArray &bytes)
{
    // Bytes that are not valid JSON, or that hold a top-level array, give an empty object here,
    // which then fails the token checks.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject json = document.object();
    if (!hasText(json, accessTokenKey) || !hasText(json, refreshTokenKey) ||
        json.value(expiresAtKey).toInteger() <= 0) {
        return std::nullopt;
    }
    return GoTrueSession(json);
}

// Reads the exp claim from the payload, which is the middle one of exactly three dot-separated
// parts. A different count of parts, a payload that is not valid base64url, or an exp that is not
// a JSON number gives no value.
std::optional<qint64> GoTrueSession::tokenExpiry(const QString &accessToken)
{
    const QStringList parts = accessToken.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload) {
        return std::nullopt;
    }
    // A payload that is not a JSON object gives an empty object, so exp is undefined and not a
    // double.
    const QJsonValue exp = QJsonDocument::fromJson(*payload).object().value(QLatin1StringView("exp"));
    if (!exp.isDouble()) {
        return std::nullopt;
    }
    return exp.toInteger();
}

QByteArray GoTrueSession::toStored() const
{
    return QJsonDocument(m_json).toJson(QJsonDocument::Compact);
}

QString GoTrueSession::accessToken() const
{
    return m_json.value(accessTokenKey).toString();
}

QString GoTrueSession::refreshToken() const
{
    return m_json.value(refreshTokenKey).toString();
}

qint64 GoTrueSession::expiresAt() const
{
    return m_json.value(expiresAtKey).toInteger();
}

QJsonObject GoTrueSession::user() const
{
    return m_json.value(userKey).toObject();
}

void GoTrueSession::setUser(QJsonObject user)
{
    m_json.insert(userKey, std::move(user));
}

// The result is in fractional seconds and turns negative once the session has expired. Example:
// expiresAt 1000 with now at 999,500 ms leaves 0.5.
double GoTrueSession::secondsLeft(const QDateTime &now) const
{
    // In floating point: an expiry far in the future must not overflow on its way to milliseconds.
    return static_cast<double>(expiresAt()) - static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
}
