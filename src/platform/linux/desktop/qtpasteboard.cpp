/*
 * Adapts the CLIPBOARD mode of QClipboard to the Pasteboard interface. Writes always build a fresh
 * QMimeData and hand it to QClipboard. Reads depend on who owns the selection: this process reads
 * its own QMimeData locally, while X11ClipboardReader fetches another client's data. A counter
 * grows on each CLIPBOARD change and emits changeCountChanged, which waitForChange awaits.
 * fetchCount and waitForFetch follow the count kept by X11ClipboardRequests, which is woken by its
 * requested signal.
 */
#include "platform/linux/desktop/qtpasteboard.h"

#include "platform/waitforcount.h"
#include "runtime/logger.h"

#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <algorithm>

namespace {

// Tag for this class's log lines.
const QString component = QStringLiteral("QtPasteboard");

// The form in which Qt offers an image it decoded itself. It is only an alias of the image/* formats next to it; its
// bytes do not describe the image, so putting it back would spoil the image when read back.
const QString qtImageType = QStringLiteral("application/x-qt-image");

// Decides whether the Qt image alias is redundant. For example, {image/png,
// application/x-qt-image} gives true, so the alias is dropped; {application/x-qt-image} alone
// gives false, so it is kept.
bool hasOtherImageFormat(const QStringList &formats)
{
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QString &format) { return format.startsWith(QLatin1String("image/")); });
}

} // namespace

QtPasteboard::QtPasteboard(QClipboard *clipboard, xcb_connection_t *connection, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_reader(connection)
    , m_requests(connection, passwordManagerHintType.toLatin1())
{
    // Selection and find-buffer changes are ignored, so waiters wake only for CLIPBOARD changes,
    // including the ones this object makes through setString or setContents.
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard) {
            return;
        }
        ++m_changeCount;
        Q_EMIT changeCountChanged();
    });
}

QtPasteboard::~QtPasteboard() = default;

qint64 QtPasteboard::changeCount()
{
    return m_changeCount;
}

// The lambda reads m_changeCount afresh each time the signal fires; waitForCount compares that
// value with `count`.
QCoro::Task<bool> QtPasteboard::waitForChange(qint64 count, double timeoutSeconds)
{
    return waitForCount(
        this, &QtPasteboard::changeCountChanged, [this] { return m_changeCount; }, count, timeoutSeconds);
}

qint64 QtPasteboard::fetchCount()
{
    return m_requests.count();
}

QCoro::Task<bool> QtPasteboard::waitForFetch(qint64 count, double timeoutSeconds)
{
    // The signal comes from m_requests itself, so each request it records can end the wait.
    return waitForCount(
        &m_requests, &X11ClipboardRequests::requested, [this] { return m_requests.count(); }, count, timeoutSeconds);
}

bool QtPasteboard::ownsClipboard() const
{
    return m_clipboard && m_clipboard->ownsClipboard();
}

QCoro::Task<std::optional<QString>> QtPasteboard::readString()
{
    // Owning the clipboard means the data is local; asking X would only route the request back to
    // this process.
    if (!ownsClipboard()) {
        QCoro::Task<std::optional<QString>> reading = m_reader.readText();
        const std::optional<QString> text = co_await std::move(reading);
        co_return text;
    }
    const QMimeData *data = m_clipboard->mimeData(QClipboard::Clipboard);
    // Missing data or no text gives nullopt, which stays distinct from an empty string.
    if (data == nullptr || !data->hasText()) {
        co_return std::nullopt;
    }
    co_return data->text();
}

QCoro::Task<PasteboardContents> QtPasteboard::readContents()
{
    if (ownsClipboard()) {
        co_return ownContents();
    }
    QCoro::Task<QList<QPair<QString, QByteArray>>> reading = m_reader.readAll();
    QList<QPair<QString, QByteArray>> forms = co_await std::move(reading);
    // Nothing read gives contents with no items, not one item with zero representations.
    if (forms.isEmpty()) {
        co_return PasteboardContents{};
    }
    PasteboardItem item;
    item.representations = std::move(forms);
    Log::line(component, QStringLiteral("Read %1 representations of another client").arg(item.representations.size()));
    co_return PasteboardContents{item};
}

PasteboardContents QtPasteboard::ownContents() const
{
    const QMimeData *data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr) {
        return {};
    }
    const QStringList formats = data->formats();
    const bool skipQtImage = hasOtherImageFormat(formats);
    PasteboardItem item;
    for (const QString &format : formats) {
        if (format == qtImageType && skipQtImage) {
            continue;
        }
        QByteArray bytes = data->data(format);
        if (bytes.isEmpty()) {
            continue;
        }
        item.representations.append({format, std::move(bytes)});
    }
    if (item.representations.isEmpty()) {
        return {};
    }
    return {item};
}

void QtPasteboard::clearContents()
{
    if (m_clipboard) {
        m_clipboard->clear(QClipboard::Clipboard);
    }
}

void QtPasteboard::setString(const QString &text, bool transient)
{
    if (!m_clipboard) {
        return;
    }
    // A new QMimeData is needed for each call, because the clipboard takes ownership of what it is
    // given.
    auto *data = new QMimeData;
    data->setText(text);
    if (transient) {
        data->setData(passwordManagerHintType, passwordManagerHintSecret);
    }
    m_clipboard->setMimeData(data, QClipboard::Clipboard); // the clipboard owns it now
}

void QtPasteboard::setContents(const PasteboardContents &contents)
{
    if (!m_clipboard) {
        return;
    }
    // The X11 clipboard holds one item; a second one could only be merged into it, so only the first is kept.
    if (contents.size() > 1) {
        Log::line(component,
                  QStringLiteral("The clipboard holds one item; keeping the first of %1").arg(contents.size()));
    }
    // Empty input clears the clipboard instead of publishing data with no formats.
    if (contents.isEmpty() || contents.first().representations.isEmpty()) {
        m_clipboard->clear(QClipboard::Clipboard);
        return;
    }
    auto *data = new QMimeData;
    QImage image;
    for (const auto &[type, bytes] : contents.first().representations) {
        data->setData(type, bytes);
        if (image.isNull() && type.startsWith(QLatin1String("image/"))) {
            image = QImage::fromData(bytes);
        }
    }
    // Other clients get the bytes above under their own types; this process's readers ask for the decoded image.
    if (!image.isNull() && !data->hasFormat(qtImageType)) {
        // This is skipped when the contents already carry the alias, whose bytes setData stored
        // above.
        data->setImageData(image);
    }
    m_clipboard->setMimeData(data, QClipboard::Clipboard); // the clipboard owns it now
}
