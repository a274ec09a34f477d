#include "platform/qtnetwork/qnetworkhttptransport.h"

#include "platform/transporterror.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <coroutine>
#include <memory>
#include <variant>

namespace {

std::chrono::milliseconds toMilliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

TransportError::Kind kindOf(QNetworkReply::NetworkError error, bool deadlinePassed)
{
    if (deadlinePassed) {
        return TransportError::Kind::TimedOut;
    }
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return TransportError::Kind::CannotConnect;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportError::Kind::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return TransportError::Kind::Secure;
    case QNetworkReply::OperationCanceledError:
        // Qt reports its own transfer (idle) timeout as a cancellation.
        return TransportError::Kind::TimedOut;
    default:
        return TransportError::Kind::Other;
    }
}

using Outcome = std::variant<HttpResponse, TransportError>;

// What a finished reply amounts to; `deadlinePassed` when the request's own deadline aborted it.
Outcome outcomeOf(QNetworkReply &reply, bool deadlinePassed)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !deadlinePassed) {
        HttpResponse response;
        response.status = status.toInt();
        response.headers = reply.rawHeaderPairs();
        response.body = reply.readAll();
        return response;
    }
    if (reply.error() == QNetworkReply::NoError) {
        // Finished without an HTTP status line: not an HTTP answer.
        return HttpResponse{};
    }
    return TransportError(kindOf(reply.error(), deadlinePassed), reply.errorString());
}

// One exchange as the caller's thread sees it: the outcome once posted there, and the coroutine waiting for it.
// Touched only on the caller's thread; the network thread holds a reference only to hand it back.
struct Exchange
{
    std::optional<Outcome> outcome;
    std::coroutine_handle<> waiter;

    void deliver(Outcome result)
    {
        outcome = std::move(result);
        if (waiter) {
            std::exchange(waiter, nullptr).resume();
        }
    }
};

// Suspends until the exchange is delivered. Destroyed with the waiting coroutine's frame, so a delivery after the
// caller has gone resumes nothing.
class ExchangeAwaiter
{
public:
    explicit ExchangeAwaiter(std::shared_ptr<Exchange> exchange)
        : m_exchange(std::move(exchange))
    {}
    ExchangeAwaiter(ExchangeAwaiter &&) = default;
    ExchangeAwaiter &operator=(ExchangeAwaiter &&) = delete;
    ~ExchangeAwaiter()
    {
        if (m_exchange) {
            m_exchange->waiter = nullptr;
        }
    }

    bool await_ready() const { return m_exchange->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { m_exchange->waiter = waiter; }
    Outcome await_resume() { return std::move(*m_exchange->outcome); }

private:
    std::shared_ptr<Exchange> m_exchange;
};

// Runs on the network thread: sends `request` through `manager` and calls `done` there with the outcome.
void startExchange(QNetworkAccessManager &manager, const HttpRequest &request, const HttpTransportLimits &limits,
                   std::function<void(Outcome)> done)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setTransferTimeout(static_cast<int>(toMilliseconds(limits.idleTimeoutSeconds).count()));
    QNetworkReply *reply = manager.sendCustomRequest(networkRequest, request.method, request.body);

    const double deadlineSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : limits.resourceLimitSeconds;
    auto deadlinePassed = std::make_shared<bool>(false);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [deadlinePassed, reply] {
        *deadlinePassed = true;
        reply->abort();
    });
    deadline->start(toMilliseconds(deadlineSeconds));
    // When abort() emitted `finished` (the deadline above, or Qt's own transfer timeout), Qt goes on using the reply
    // after the signal returns, so the reply is released with deleteLater, never deleted while one of its signals
    // runs.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, deadline, deadlinePassed, done = std::move(done)] {
        deadline->stop();
        done(outcomeOf(*reply, *deadlinePassed));
        reply->deleteLater();
    });
}

} // namespace

QNetworkHttpTransport::QNetworkHttpTransport(HttpTransportLimits limits)
    : m_limits(limits)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Network"));
    m_worker->moveToThread(&m_thread);
    // Objects of the network thread are deleted on that thread as it ends: the worker and, as its child, the manager
    // with every reply.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

QNetworkHttpTransport::~QNetworkHttpTransport()
{
    m_thread.quit();
    m_thread.wait();
}

QCoro::Task<HttpResponse> QNetworkHttpTransport::send(HttpRequest request)
{
    auto exchange = std::make_shared<Exchange>();
    QObject *callerContext = &m_callerContext;
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker, callerContext, exchange, request = std::move(request), limits = m_limits]() mutable {
            auto *manager = worker->findChild<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
            if (manager == nullptr) {
                manager = new QNetworkAccessManager(worker);
            }
            startExchange(*manager, request, limits, [callerContext, exchange = std::move(exchange)](Outcome outcome) {
                QMetaObject::invokeMethod(callerContext, [exchange, outcome = std::move(outcome)]() mutable {
                    exchange->deliver(std::move(outcome));
                });
            });
        });

    ExchangeAwaiter answer(exchange);
    Outcome outcome = co_await std::move(answer);
    if (auto *error = std::get_if<TransportError>(&outcome)) {
        throw *error;
    }
    co_return std::get<HttpResponse>(std::move(outcome));
}
