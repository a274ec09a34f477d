#include "platform/linux/wayland/waylandselectionreader.h"

#include "platform/linux/wayland/pipereader.h"
#include "runtime/logger.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

using Selection = WaylandDataControl::Selection;

const QString component = QStringLiteral("Clipboard");
const QString plainTextType = QStringLiteral("text/plain");
const QString latin1TextType = QStringLiteral("STRING");
const QString pngType = QStringLiteral("image/png");
// The form in which Qt offers an image it decoded itself: only an alias of the image/* types next to it, whose
// bytes would not describe the image when put back.
const QString qtImageType = QStringLiteral("application/x-qt-image");

// Names that are not types of the data: the X selection protocol's own, which XWayland may pass on.
const QSet<QString> &protocolTypes()
{
    static const QSet<QString> types{QStringLiteral("TARGETS"),   QStringLiteral("MULTIPLE"),
                                     QStringLiteral("TIMESTAMP"), QStringLiteral("SAVE_TARGETS"),
                                     QStringLiteral("DELETE"),    QStringLiteral("INCR")};
    return types;
}

bool isTextAlias(const QString &type)
{
    return WaylandDataControl::plainTextTypes().contains(type) || type == QLatin1String("COMPOUND_TEXT") ||
           type == QLatin1String("C_STRING") || type == QLatin1String("text/plain;charset=UTF-8");
}

QString selectionName(Selection selection)
{
    return selection == Selection::Clipboard ? QStringLiteral("clipboard") : QStringLiteral("primary selection");
}

// The type under which the owner's text is asked for: the first of the UTF-8 names it offers, Latin-1 last.
std::optional<QString> textTypeOf(const QStringList &offered)
{
    for (const QString &type : WaylandDataControl::plainTextTypes()) {
        if (offered.contains(type)) {
            return type;
        }
    }
    return std::nullopt;
}

QByteArray utf8Text(const QString &type, QByteArray bytes)
{
    return type == latin1TextType ? QString::fromLatin1(bytes).toUtf8() : bytes;
}

struct Form
{
    QString keptAs;  // the MIME type it is kept under
    QString askedAs; // the type asked of the owner
};

// The types to read, in order: the text, the other types as offered, one image.
QList<Form> readingPlan(const QStringList &offered)
{
    QList<Form> plan;
    if (const std::optional<QString> text = textTypeOf(offered)) {
        plan.append({plainTextType, *text});
    }
    const bool hasImage = std::any_of(offered.cbegin(), offered.cend(),
                                      [](const QString &type) { return type.startsWith(QLatin1String("image/")); });
    std::optional<QString> image;
    QSet<QString> planned;
    for (const QString &type : offered) {
        if (type.isEmpty() || protocolTypes().contains(type) || isTextAlias(type) ||
            (type == qtImageType && hasImage) || planned.contains(type)) {
            continue;
        }
        planned.insert(type);
        if (!type.startsWith(QLatin1String("image/"))) {
            plan.append({type, type});
        } else if (!image || type == pngType) {
            image = type;
        }
    }
    if (image) {
        plan.append({*image, *image});
    }
    return plan;
}

} // namespace

WaylandSelectionReader::WaylandSelectionReader(WaylandDataControl &dataControl, double snapshotSeconds,
                                               qsizetype maxItemBytes)
    : m_dataControl(dataControl)
    , m_snapshotSeconds(snapshotSeconds)
    , m_maxItemBytes(maxItemBytes)
{}

QCoro::Task<QList<WaylandDataControl::Representation>> WaylandSelectionReader::readAll(Selection selection)
{
    using Status = PipeData::Status;
    QList<WaylandDataControl::Representation> forms;
    const QDeadlineTimer deadline(qint64(m_snapshotSeconds * 1000));
    const qint64 entry = m_dataControl.changeCount(selection);
    for (const Form &form : readingPlan(m_dataControl.offeredTypes(selection))) {
        if (deadline.hasExpired() || m_dataControl.changeCount(selection) != entry) {
            Log::line(component, QStringLiteral("Left out of the %1 snapshot: %2 (%3)")
                                     .arg(selectionName(selection), form.keptAs,
                                          deadline.hasExpired() ? QStringLiteral("no time left")
                                                                : QStringLiteral("the entry was replaced")));
            continue;
        }
        QCoro::Task<PipeData> reading =
            readPipe(m_dataControl.receive(selection, form.askedAs), deadline, m_maxItemBytes);
        PipeData answer = co_await std::move(reading);
        switch (answer.status) {
        case Status::Data:
            // An empty answer is a type the owner could not produce; offering it again would only mislead.
            if (!answer.data.isEmpty()) {
                forms.append({form.keptAs, form.keptAs == plainTextType ? utf8Text(form.askedAs, answer.data)
                                                                        : std::move(answer.data)});
            }
            break;
        case Status::TimedOut:
            Log::line(component, QStringLiteral("Left out of the %1 snapshot: %2 (no answer within %3 s)")
                                     .arg(selectionName(selection), form.keptAs)
                                     .arg(m_snapshotSeconds));
            break;
        case Status::TooLarge:
            Log::line(component, QStringLiteral("Left out of the %1 snapshot: %2 (larger than %3)")
                                     .arg(selectionName(selection), form.keptAs,
                                          QLocale::c().formattedDataSize(m_maxItemBytes, 0)));
            break;
        case Status::Failed:
            break;
        }
    }
    co_return forms;
}

QCoro::Task<std::optional<QString>> WaylandSelectionReader::readText(Selection selection)
{
    const std::optional<QString> type = textTypeOf(m_dataControl.offeredTypes(selection));
    if (!type) {
        co_return std::nullopt;
    }
    const QDeadlineTimer deadline(qint64(m_snapshotSeconds * 1000));
    QCoro::Task<PipeData> reading = readPipe(m_dataControl.receive(selection, *type), deadline, m_maxItemBytes);
    const PipeData answer = co_await std::move(reading);
    if (answer.status != PipeData::Status::Data) {
        if (answer.status == PipeData::Status::TimedOut) {
            Log::line(component, QStringLiteral("The owner of the %1 did not give its text within %2 s")
                                     .arg(selectionName(selection))
                                     .arg(m_snapshotSeconds));
        }
        co_return std::nullopt;
    }
    co_return QString::fromUtf8(utf8Text(*type, answer.data));
}
