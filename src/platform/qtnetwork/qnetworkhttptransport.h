#pragma once

#include "platform/httptransport.h"

#include <QObject>
#include <QThread>

// Limits that apply to every request of one transport.
struct HttpTransportLimits
{
    // A request fails when no byte moves for this long.
    double idleTimeoutSeconds = 30.0;
    // The deadline of a request that does not set one of its own.
    double resourceLimitSeconds = 60.0;
};

// HTTP over QNetworkAccessManager. TLS certificates are verified (Qt's default, never relaxed).
//
// The manager lives on a network thread of its own; send() is called and resumes on the caller's (main) thread.
// Qt pulls a request's body from the thread that owns the manager, so a manager on the main thread would not put a
// request on the wire while that thread is busy (drawing the status panel that the request shows, say).
class QNetworkHttpTransport : public HttpTransport
{
public:
    explicit QNetworkHttpTransport(HttpTransportLimits limits = {});
    // Stops the network thread; requests still in flight are abandoned and their callers never resume.
    ~QNetworkHttpTransport() override;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    HttpTransportLimits m_limits;
    QThread m_thread;
    // Lives on m_thread and owns the QNetworkAccessManager there.
    QObject *m_worker;
    // Lives on the caller's thread: answers are posted to it, so callers resume there.
    QObject m_callerContext;
};
