#include "platform/linux/wayland/waylandpasteboard.h"

#include "platform/linux/wayland/waylanddatacontrol.h"
#include "platform/waitforcount.h"
#include "runtime/logger.h"

namespace {

using Selection = WaylandDataControl::Selection;

const QString component = QStringLiteral("WaylandPasteboard");

} // namespace

WaylandPasteboard::WaylandPasteboard(WaylandDataControl &dataControl, double snapshotSeconds, qsizetype maxItemBytes,
                                     QObject *parent)
    : QObject(parent)
    , m_dataControl(dataControl)
    , m_reader(dataControl, snapshotSeconds, maxItemBytes)
{
    connect(&m_dataControl, &WaylandDataControl::selectionChanged, this, [this](Selection selection) {
        if (selection == Selection::Clipboard) {
            Q_EMIT changeCountChanged();
        }
    });
}

WaylandPasteboard::~WaylandPasteboard() = default;

qint64 WaylandPasteboard::changeCount()
{
    return m_dataControl.changeCount(Selection::Clipboard);
}

QCoro::Task<bool> WaylandPasteboard::waitForChange(qint64 count, double timeoutSeconds)
{
    return waitForCount(
        this, &WaylandPasteboard::changeCountChanged, [this] { return changeCount(); }, count, timeoutSeconds);
}

qint64 WaylandPasteboard::fetchCount()
{
    return m_dataControl.fetchCount();
}

QCoro::Task<bool> WaylandPasteboard::waitForFetch(qint64 count, double timeoutSeconds)
{
    return waitForCount(
        &m_dataControl, &WaylandDataControl::fetched, [this] { return fetchCount(); }, count, timeoutSeconds);
}

QCoro::Task<std::optional<QString>> WaylandPasteboard::readString()
{
    if (m_dataControl.ownsSelection(Selection::Clipboard)) {
        for (const auto &[type, bytes] : m_dataControl.ownRepresentations(Selection::Clipboard)) {
            if (type == plainTextType) {
                co_return QString::fromUtf8(bytes);
            }
        }
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> reading = m_reader.readText(Selection::Clipboard);
    co_return co_await std::move(reading);
}

QCoro::Task<PasteboardContents> WaylandPasteboard::readContents()
{
    PasteboardItem item;
    if (m_dataControl.ownsSelection(Selection::Clipboard)) {
        item.representations = m_dataControl.ownRepresentations(Selection::Clipboard);
    } else {
        QCoro::Task<QList<WaylandDataControl::Representation>> reading = m_reader.readAll(Selection::Clipboard);
        item.representations = co_await std::move(reading);
        if (!item.representations.isEmpty()) {
            Log::line(component,
                      QStringLiteral("Read %1 representations of another client").arg(item.representations.size()));
        }
    }
    if (item.representations.isEmpty()) {
        co_return PasteboardContents{};
    }
    co_return PasteboardContents{item};
}

void WaylandPasteboard::clearContents()
{
    m_dataControl.setSelection(Selection::Clipboard, {});
}

void WaylandPasteboard::setString(const QString &text, bool transient)
{
    QList<WaylandDataControl::Representation> representations{{plainTextType, text.toUtf8()}};
    if (transient) {
        representations.append({passwordManagerHintType, passwordManagerHintSecret});
    }
    m_dataControl.setSelection(Selection::Clipboard, representations);
}

void WaylandPasteboard::setContents(const PasteboardContents &contents)
{
    // The clipboard holds one item; a second one could only be merged into it, so only the first is kept.
    if (contents.size() > 1) {
        Log::line(component,
                  QStringLiteral("The clipboard holds one item; keeping the first of %1").arg(contents.size()));
    }
    m_dataControl.setSelection(Selection::Clipboard, contents.isEmpty() ? QList<WaylandDataControl::Representation>{}
                                                                        : contents.first().representations);
}
