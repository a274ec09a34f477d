#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

// Counts the requests of other clients for the data this process holds on the CLIPBOARD, or as the PRIMARY
// selection (which some terminals paste), as they pass through Qt's event stream (Qt itself answers them). Requests
// that only ask which forms are offered, or for the time of ownership, or for `ignoredType` (the hint a clipboard
// manager checks before keeping an entry), do not count.
class X11ClipboardRequests : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `connection` is the application's own X connection; null counts nothing.
    X11ClipboardRequests(xcb_connection_t *connection, const QByteArray &ignoredType, QObject *parent = nullptr);
    ~X11ClipboardRequests() override;

    qint64 count() const { return m_count; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // count() moved on.
    void requested();

private:
    std::uint32_t m_clipboard = 0;
    std::uint32_t m_ignored[3] = {};
    qint64 m_count = 0;
};
