/*
 * Takes a snapshot of the CLIPBOARD selection held by another X client. The constructor interns
 * the needed atoms once. readAll asks the owner for its TARGETS list and turns it into names, then
 * plans which targets to fetch: one text form first, the other non-image forms in offered order,
 * and at most one image last. It fetches each through one X11SelectionTransfer under a single
 * deadline shared by the listing and every fetch. readText instead tries the text targets in order
 * and returns the first answer the owner does not refuse; both reads return empty when there is no
 * connection or no owner.
 */
#include "platform/linux/x11/x11clipboardreader.h"

#include "platform/linux/x11/x11selectiontransfer.h"
#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

const QString component = QStringLiteral("Clipboard");
const QString plainTextType = QStringLiteral("text/plain");
const QString pngType = QStringLiteral("image/png");
// A type list is a few dozen atoms; anything near this is not one.
constexpr qsizetype maxTargetListBytes = 64 * 1024;

// Targets that are not forms of the data: the selection protocol's own, and the X pixmap forms.
const QSet<QString> &protocolTargets()
{
    // Built once on the first call and shared by every later call.
    static const QSet<QString> targets{QStringLiteral("TARGETS"),          QStringLiteral("MULTIPLE"),
                                       QStringLiteral("TIMESTAMP"),        QStringLiteral("SAVE_TARGETS"),
                                       QStringLiteral("DELETE"),           QStringLiteral("INCR"),
                                       QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY"),
                                       QStringLiteral("PIXMAP"),           QStringLiteral("BITMAP")};
    return targets;
}

// The names under which owners offer the one plain text.
const QSet<QString> &textAliases()
{
    static const QSet<QString> aliases{QStringLiteral("UTF8_STRING"),
                                       QStringLiteral("STRING"),
                                       QStringLiteral("TEXT"),
                                       QStringLiteral("COMPOUND_TEXT"),
                                       QStringLiteral("C_STRING"),
                                       plainTextType,
                                       QStringLiteral("text/plain;charset=utf-8")};
    return aliases;
}

// The form in which Qt offers an image it decoded itself: only an alias of the image/* forms next to it, whose
// bytes would not describe the image when put back.
const QString qtImageType = QStringLiteral("application/x-qt-image");

// Waits for the reply of an intern request sent earlier; a failed request yields XCB_ATOM_NONE,
// which hasOwner and both reads test before using an atom.
std::uint32_t intern(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

xcb_intern_atom_cookie_t internRequest(xcb_connection_t *connection, const char *name)
{
    // Sends the request without waiting for its reply; only_if_exists is 0, so the server creates
    // an atom it does not know yet.
    return xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
}

// The names of `atoms`, asked for all at once; empty for an atom the server does not know.
QStringList atomNames(xcb_connection_t *connection, const QList<std::uint32_t> &atoms)
{
    // Every request goes out before any reply is read, so the whole list costs one round trip; the
    // names keep the order of `atoms`, which readAll relies on when it pairs names.at(i) with
    // offered.at(i).
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(std::size_t(atoms.size()));
    for (const std::uint32_t atom : atoms) {
        cookies.push_back(xcb_get_atom_name(connection, atom));
    }
    QStringList names;
    for (const xcb_get_atom_name_cookie_t &cookie : cookies) {
        const XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, cookie, nullptr));
        names.append(
            reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
                  : QString());
    }
    return names;
}

QList<std::uint32_t> atomList(const QByteArray &data)
{
    // Reads the property bytes as 32-bit atoms; a trailing partial atom is dropped by the
    // division, e.g. 10 bytes give 2 atoms and the last 2 bytes are ignored.
    QList<std::uint32_t> atoms(data.size() / qsizetype(sizeof(std::uint32_t)));
    std::memcpy(atoms.data(), data.constData(), std::size_t(atoms.size()) * sizeof(std::uint32_t));
    return atoms;
}

// One planned fetch: the target atom asked of the owner and the type its bytes are reported under,
// which for text is text/plain whichever text target is asked.
struct Form
{
    QString type; // the MIME type it is kept under
    std::uint32_t target = 0;
};

QString sizeText(qsizetype bytes)
{
    // The C locale with no decimals keeps log lines the same under any user locale, e.g. 64 * 1024
    // * 1024 bytes prints as 64 MiB.
    return QLocale::c().formattedDataSize(bytes, 0);
}

} // namespace

X11ClipboardReader::X11ClipboardReader(xcb_connection_t *connection, double snapshotSeconds, qsizetype maxItemBytes)
    : m_connection(connection && !xcb_connection_has_error(connection) ? connection : nullptr)
    , m_snapshotSeconds(snapshotSeconds)
    , m_maxItemBytes(maxItemBytes)
{
    if (!m_connection) {
        return;
    }
    // All seven requests are sent before any reply is awaited; the indices used below must follow
    // this order, and index 3 becomes the property the transfers deliver into.
    const xcb_intern_atom_cookie_t cookies[] = {
        internRequest(m_connection, "CLIPBOARD"),   internRequest(m_connection, "TARGETS"),
        internRequest(m_connection, "INCR"),        internRequest(m_connection, "LUMORA_CLIPBOARD"),
        internRequest(m_connection, "UTF8_STRING"), internRequest(m_connection, "text/plain;charset=utf-8"),
        internRequest(m_connection, "text/plain")};
    m_atoms.clipboard = intern(m_connection, cookies[0]);
    m_atoms.targets = intern(m_connection, cookies[1]);
    m_atoms.incr = intern(m_connection, cookies[2]);
    m_atoms.property = intern(m_connection, cookies[3]);
    m_atoms.utf8String = intern(m_connection, cookies[4]);
    m_atoms.utf8PlainText = intern(m_connection, cookies[5]);
    m_atoms.plainText = intern(m_connection, cookies[6]);
}

bool X11ClipboardReader::hasOwner() const
{
    // A synchronous round trip at the start of each read, so a clipboard without owner costs no
    // transfer and no wait on the deadline.
    if (!m_connection || m_atoms.clipboard == XCB_ATOM_NONE) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboard), nullptr));
    return owner && owner->owner != XCB_NONE;
}

QList<std::uint32_t> X11ClipboardReader::textTargets() const
{
    // An entry is XCB_ATOM_NONE when its interning failed, and both readers skip those;
    // XCB_ATOM_STRING is predefined and needs no interning.
    return {m_atoms.utf8String, m_atoms.utf8PlainText, m_atoms.plainText, XCB_ATOM_STRING};
}

QCoro::Task<QList<QPair<QString, QByteArray>>> X11ClipboardReader::readAll()
{
    using Status = SelectionData::Status;
    QList<QPair<QString, QByteArray>> forms;
    if (!hasOwner()) {
        co_return forms;
    }
    X11SelectionTransfer transfer(m_connection, m_atoms.property, m_atoms.incr);
    // The listing and every fetch share this one budget: with 1.0 s the deadline ends 1000 ms from
    // here, however the time is split among the forms.
    const QDeadlineTimer deadline(qint64(m_snapshotSeconds * 1000));
    QCoro::Task<SelectionData> listing =
        transfer.fetch(m_atoms.clipboard, m_atoms.targets, deadline, maxTargetListBytes);
    const SelectionData listed = co_await std::move(listing);
    // Only a timeout is logged; a refused or failed listing ends the read silently with no forms.
    if (listed.status != Status::Data) {
        if (listed.status == Status::TimedOut) {
            Log::line(component, QStringLiteral("The clipboard's owner did not list its contents within %1 s; "
                                                "none of them is kept")
                                     .arg(m_snapshotSeconds));
        }
        co_return forms;
    }

    const QList<std::uint32_t> offered = atomList(listed.data);
    const QStringList names = atomNames(m_connection, offered);
    const bool hasImage = std::any_of(names.cbegin(), names.cend(),
                                      [](const QString &name) { return name.startsWith(QLatin1String("image/")); });
    // Text first, the image last: a slow owner is most often one that encodes a large image on request. Owners offer
    // one image in many encodings, each made on request; one lossless encoding keeps the image, and putting it back
    // offers the others again.
    QList<Form> plan;
    // Only the first offered target in textTargets order is planned, e.g. an owner offering STRING
    // and UTF8_STRING is asked for UTF8_STRING alone.
    for (const std::uint32_t target : textTargets()) {
        if (target != XCB_ATOM_NONE && offered.contains(target)) {
            plan.append({plainTextType, target});
            break;
        }
    }
    std::optional<Form> image;
    QSet<QString> planned;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const QString &name = names.at(i);
        // Unknown atoms (empty name), protocol targets, text aliases already covered by the text
        // form, and names seen before are skipped.
        if (name.isEmpty() || protocolTargets().contains(name) || textAliases().contains(name) ||
            (name == qtImageType && hasImage) || planned.contains(name)) {
            continue;
        }
        planned.insert(name);
        if (!name.startsWith(QLatin1String("image/"))) {
            plan.append({name, offered.at(i)});
        } else if (!image || name == pngType) {
            image = Form{name, offered.at(i)};
        }
    }
    if (image) {
        plan.append(*image);
    }

    for (const Form &form : plan) {
        // Once the deadline has passed, each remaining form is logged and skipped without a
        // request.
        if (deadline.hasExpired()) {
            Log::line(component,
                      QStringLiteral("Left out of the clipboard snapshot: %1 (no time left)").arg(form.type));
            continue;
        }
        QCoro::Task<SelectionData> fetching = transfer.fetch(m_atoms.clipboard, form.target, deadline, m_maxItemBytes);
        SelectionData answer = co_await std::move(fetching);
        switch (answer.status) {
        case Status::Data:
            // An empty answer is a form the owner could not produce; offering it again would only mislead.
            if (!answer.data.isEmpty()) {
                // A text form answered as STRING is Latin-1 and is re-encoded, so the text/plain
                // bytes are UTF-8 like those of a UTF8_STRING answer.
                const bool latin1 = form.type == plainTextType && answer.type == XCB_ATOM_STRING;
                forms.append({form.type, latin1 ? QString::fromLatin1(answer.data).toUtf8() : std::move(answer.data)});
            }
            break;
        case Status::TimedOut:
            Log::line(component, QStringLiteral("Left out of the clipboard snapshot: %1 (no answer within %2 s)")
                                     .arg(form.type)
                                     .arg(m_snapshotSeconds));
            break;
        case Status::TooLarge:
            Log::line(component, QStringLiteral("Left out of the clipboard snapshot: %1 (larger than %2)")
                                     .arg(form.type, sizeText(m_maxItemBytes)));
            break;
        // A refused or failed form is dropped without logging.
        case Status::Refused:
        case Status::Failed:
            break;
        }
    }
    co_return forms;
}

QCoro::Task<std::optional<QString>> X11ClipboardReader::readText()
{
    using Status = SelectionData::Status;
    if (!hasOwner()) {
        co_return std::nullopt;
    }
    X11SelectionTransfer transfer(m_connection, m_atoms.property, m_atoms.incr);
    const QDeadlineTimer deadline(qint64(m_snapshotSeconds * 1000));
    for (const std::uint32_t target : textTargets()) {
        if (target == XCB_ATOM_NONE) {
            continue;
        }
        QCoro::Task<SelectionData> fetching = transfer.fetch(m_atoms.clipboard, target, deadline, m_maxItemBytes);
        const SelectionData answer = co_await std::move(fetching);
        // Refused moves on to the next text target; any other status that is not data ends the
        // read without trying the rest.
        if (answer.status == Status::Refused) {
            continue;
        }
        if (answer.status != Status::Data) {
            if (answer.status == Status::TimedOut) {
                Log::line(
                    component,
                    QStringLiteral("The clipboard's owner did not give its text within %1 s").arg(m_snapshotSeconds));
            }
            co_return std::nullopt;
        }
        // Decoded by the type the owner answered with, not the target asked for; an empty data
        // answer gives an empty string, not none.
        co_return answer.type == XCB_ATOM_STRING ? QString::fromLatin1(answer.data) : QString::fromUtf8(answer.data);
    }
    co_return std::nullopt;
}
