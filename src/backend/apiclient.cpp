/*
 * Sends requests to the backend over the HTTP transport with a bearer token kept here, and maps
 * status codes to APIError kinds. Every request passes through perform, which builds the HTTP
 * request, sends it, and either returns the 2xx body or throws. A 401 on an authenticated request
 * that may be retried goes to renewSessionAndRepeat, which renews through the identity client and
 * repeats the request once, with retry switched off. A failed renewal or a second 401 leads to
 * abandonSession, which starts a global sign-out in the background and throws unauthorized. The
 * operation kind decides the headers, the timeout, the body and the error messages.
 */
#include "backend/apiclient.h"

#include "backend/apierror.h"
#include "backend/audioform.h"
#include "backend/wire/errorresponse.h"
#include "platform/httptransport.h"
#include "platform/identityclient.h"
#include "runtime/fileerror.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

constexpr double jsonRequestTimeoutSeconds = 60.0;
constexpr double uploadTimeoutSeconds = 120.0;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A decodable error detail wins; an undecodable body falls back to the given text.
QString detailOr(const QByteArray &body, const QString &fallback)
{
    const auto error = ErrorResponse::decode(body);
    return error ? error->detail : fallback;
}

// A file that cannot be opened throws FileError with only the file name, not the full path.
QByteArray readWholeFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QFileInfo(filePath).fileName(), file.errorString());
    }
    return file.readAll();
}

} // namespace

APIClient::APIClient(QString baseURL, HttpTransport &transport, IdentityClient &identity)
    : m_baseURL(std::move(baseURL))
    , m_transport(transport)
    , m_identity(identity)
{}

QCoro::Task<> APIClient::requestVoid(QString path, HTTPMethod method, std::optional<QJsonObject> body,
                                     bool requiresAuth, bool allowRetry)
{
    // No response body is decoded here; only whether the request succeeded matters.
    Operation operation{OperationKind::Void, std::move(path), method, std::move(body), {}};
    QCoro::Task<QByteArray> sending = perform(std::move(operation), requiresAuth, allowRetry);
    co_await std::move(sending);
}

QCoro::Task<TranscriptionResponse> APIClient::uploadAudio(QString path, QString filePath, bool requiresAuth,
                                                          bool allowRetry)
{
    Operation operation{OperationKind::Upload, std::move(path), HTTPMethod::Post, std::nullopt, std::move(filePath)};
    QCoro::Task<QByteArray> sending = perform(std::move(operation), requiresAuth, allowRetry);
    const QByteArray answer = co_await std::move(sending);
    co_return TranscriptionResponse::decode(JsonReader(parseConvertedObject(answer)));
}

QCoro::Task<QByteArray> APIClient::perform(Operation operation, bool requiresAuth, bool allowRetry)
{
    HttpRequest request = buildRequest(operation, requiresAuth);
    QCoro::Task<HttpResponse> sending = m_transport.send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // A response that is not HTTP at all is reported as invalid before its status is looked at.
    if (!response.isHttp()) {
        throw APIError::invalidResponse();
    }
    if (response.status == 401) {
        // Without auth or without retry, a 401 throws unauthorized at once, so each call triggers
        // at most one renewal.
        if (requiresAuth && allowRetry) {
            QCoro::Task<QByteArray> repeating = renewSessionAndRepeat(std::move(operation));
            co_return co_await std::move(repeating);
        }
        throw APIError::unauthorized();
    }
    co_return successBodyOrThrow(operation.kind, response);
}

// One renewal, one repeat. A session that cannot be renewed, or whose renewed token is refused again, is
// abandoned; any other failure of the repeat (no credits, a server error, a dropped connection) is the answer to
// the caller's request and passes through without touching the session.
//
// The repeat carries the renewed session's token, set here at once: the session manager's listener applies the
// same token from the token-refreshed event, but while it is busy with an earlier event (loading the profile, when
// a stale stored token meets its first 401) that event only waits in its queue.
QCoro::Task<QByteArray> APIClient::renewSessionAndRepeat(Operation operation)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<AuthSession> renewing = m_identity.renewSession();
        const AuthSession renewed = co_await std::move(renewing);
        // The new token is stored before the repeat builds its request, so the repeat uses it.
        m_accessToken = renewed.accessToken;
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    // abandonSession throws, so after a failed renewal the repeat below is never reached.
    if (failure) {
        abandonSession(*failure);
    }
    try {
        // allowRetry false makes a second 401 throw unauthorized, which is caught below.
        QCoro::Task<QByteArray> repeating = perform(std::move(operation), true, false);
        co_return co_await std::move(repeating);
    } catch (const APIError &error) {
        // Only unauthorized abandons the session; insufficient credits, server errors and
        // transport failures pass through unchanged.
        if (error.kind() != APIError::Kind::Unauthorized) {
            throw;
        }
        failure = error.description();
    }
    abandonSession(*failure);
}

void APIClient::abandonSession(const QString &reason)
{
    Log::line(u"APIClient", QStringLiteral("Token refresh failed: ") + reason);
    // The sign-out runs detached and its failure is ignored, so the caller receives unauthorized
    // at once.
    startDetachedIgnoringFailure(m_identity.signOutGlobally());
    throw APIError::unauthorized();
}

HttpRequest APIClient::buildRequest(const Operation &operation, bool requiresAuth) const
{
    HttpRequest request;
    // The base URL and path are joined as text; a result that lacks a scheme or host is reported
    // as invalidResponse before anything is sent.
    request.url = QUrl(m_baseURL + operation.path, QUrl::StrictMode);
    if (!request.url.isValid() || request.url.scheme().isEmpty() || request.url.host().isEmpty()) {
        throw APIError::invalidResponse();
    }
    request.method = rawValue(operation.method);
    request.timeoutSeconds = jsonRequestTimeoutSeconds;
    // Uploads take their Content-Type from the form, which is set below.
    if (operation.kind != OperationKind::Upload) {
        request.setHeader("Content-Type", "application/json");
    }
    if (requiresAuth) {
        // A missing token fails here, before sending, with unauthorized rather than a 401, so no
        // renewal is attempted.
        if (m_accessToken.isEmpty()) {
            throw APIError::unauthorized();
        }
        request.setHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    }
    if (operation.kind == OperationKind::Upload) {
        // The whole file is read into memory and wrapped by AudioForm under its file name; uploads
        // also get the longer timeout.
        const AudioForm form =
            AudioForm::build(QFileInfo(operation.filePath).fileName(), readWholeFile(operation.filePath));
        request.setHeader("Content-Type", form.contentType());
        request.body = form.body;
        request.timeoutSeconds = uploadTimeoutSeconds;
    } else if (operation.body) {
        request.body = QJsonDocument(*operation.body).toJson(QJsonDocument::Compact);
    }
    return request;
}

QByteArray APIClient::successBodyOrThrow(OperationKind kind, const HttpResponse &response)
{
    const int status = response.status;
    if (isSuccess(status)) {
        return response.body;
    }
    // Example: a 402 on a JSON request throws insufficientCredits, while on a void request it
    // becomes a server error reading "Error: 402".
    const QString code = QString::number(status);
    switch (kind) {
    case OperationKind::Json:
        if (status == 402) {
            throw APIError::insufficientCredits();
        }
        if (status == 404) {
            throw APIError::notFound();
        }
        throw APIError::serverError(detailOr(response.body, QStringLiteral("Unknown error: ") + code));
    case OperationKind::Void:
        throw APIError::serverError(QStringLiteral("Error: ") + code);
    case OperationKind::Upload:
        if (status == 400) {
            throw APIError::serverError(detailOr(response.body, QStringLiteral("Invalid audio file")));
        }
        if (status == 402) {
            throw APIError::insufficientCredits();
        }
        throw APIError::serverError(detailOr(response.body, QStringLiteral("Transcription failed: ") + code));
    }
    // Reached only for an OperationKind value outside the three cases of the switch.
    throw APIError::invalidResponse();
}
