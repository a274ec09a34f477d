#pragma once

#include <QObject>

// moc cannot parse the C++20 concepts that the coroutine headers pull in; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "platform/linux/wayland/waylandselectionreader.h"
#include "platform/pasteboard.h"
#endif

class WaylandDataControl;

// The clipboard of a Wayland seat through data-control: no window and no keyboard focus needed. Pasteboard types
// are MIME types; the clipboard holds one item. This program's entries are served from memory to other clients
// (each request for their data is a fetch); what another client holds is read through pipes on the main loop,
// within the reader's bounds. `dataControl` must outlive this object, and this object any wait in progress.
class WaylandPasteboard : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // The type that tells clipboard managers not to keep an entry, and its value.
    static inline const QString passwordManagerHintType = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray passwordManagerHintSecret = QByteArrayLiteral("secret");

    WaylandPasteboard(WaylandDataControl &dataControl,
                      double snapshotSeconds = WaylandSelectionReader::defaultSnapshotSeconds,
                      qsizetype maxItemBytes = WaylandSelectionReader::defaultMaxItemBytes, QObject *parent = nullptr);
    ~WaylandPasteboard() override;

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
    WaylandDataControl &m_dataControl;
    WaylandSelectionReader m_reader;
};
