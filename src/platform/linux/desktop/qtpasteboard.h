#pragma once

#include <QObject>
#include <QPointer>

// moc cannot parse the C++20 concepts that the coroutine headers pull in; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "platform/linux/x11/x11clipboardreader.h"
#include "platform/linux/x11/x11clipboardrequests.h"
#include "platform/pasteboard.h"
#endif

class QClipboard;
struct xcb_connection_t;

// The CLIPBOARD selection. Pasteboard types are MIME types; an item is the whole QMimeData. This program's own
// entries go through QClipboard, which also serves them to other clients; what another client holds is read over X
// without blocking (QClipboard would wait up to 5 s per type for a stopped owner, freezing the program).
// The clipboard must outlive this object, and this object any wait in progress.
class QtPasteboard : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // The type that tells clipboard managers not to keep an entry, and its value.
    static inline const QString passwordManagerHintType = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray passwordManagerHintSecret = QByteArrayLiteral("secret");

    // `clipboard` is QGuiApplication::clipboard() in the program, and `connection` the application's X connection.
    QtPasteboard(QClipboard *clipboard, xcb_connection_t *connection, QObject *parent = nullptr);
    ~QtPasteboard() override;

    qint64 changeCount() override;
    QCoro::Task<bool> waitForChange(qint64 count, double timeoutSeconds) override;
    qint64 fetchCount() override;
    QCoro::Task<bool> waitForFetch(qint64 count, double timeoutSeconds) override;

    QCoro::Task<std::optional<QString>> readString() override;
    QCoro::Task<PasteboardContents> readContents() override;
    void clearContents() override;
    void setString(const QString &text, bool transient) override;
    void setContents(const PasteboardContents &contents) override;

Q_SIGNALS:
    // changeCount() moved on.
    void changeCountChanged();

private:
    // Whether this process holds the clipboard, so that reading it asks nobody else.
    bool ownsClipboard() const;
    // This process's own entry, read locally.
    PasteboardContents ownContents() const;

    QPointer<QClipboard> m_clipboard;
    X11ClipboardReader m_reader;
    X11ClipboardRequests m_requests;
    qint64 m_changeCount = 0;
};
