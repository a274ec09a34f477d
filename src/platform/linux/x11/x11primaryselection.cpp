#include "platform/linux/x11/x11primaryselection.h"

#include "platform/linux/x11/x11atoms.h"
#include "platform/linux/x11/x11selectiontransfer.h"
#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"

#include <QDeadlineTimer>

#include <array>
#include <limits>
#include <xcb/xcb.h>

X11PrimarySelection::X11PrimarySelection(xcb_connection_t *connection, double waitSeconds)
    : m_connection(connection)
    , m_waitSeconds(waitSeconds)
{
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return;
    }
    const std::array<std::uint32_t, 4> atoms =
        internAtoms(m_connection, {"INCR", "UTF8_STRING", "text/plain;charset=utf-8", "LUMORA_SELECTION"});
    m_incr = atoms[0];
    m_utf8String = atoms[1];
    m_utf8PlainText = atoms[2];
    m_transferProperty = atoms[3];
}

QCoro::Task<SelectionRead> X11PrimarySelection::read()
{
    using Outcome = SelectionRead::Outcome;
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no X11 display");
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, XCB_ATOM_PRIMARY), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no selection owner");
    }

    const xcb_atom_t targets[] = {m_utf8String, m_utf8PlainText, XCB_ATOM_STRING};
    X11SelectionTransfer transfer(m_connection, m_transferProperty, m_incr);
    const QDeadlineTimer deadline(qint64(m_waitSeconds * 1000));

    for (const xcb_atom_t target : targets) {
        if (target == XCB_ATOM_NONE) {
            continue;
        }
        QCoro::Task<SelectionData> fetching =
            transfer.fetch(XCB_ATOM_PRIMARY, target, deadline, std::numeric_limits<qsizetype>::max());
        const SelectionData answer = co_await std::move(fetching);
        switch (answer.status) {
        case SelectionData::Status::Refused:
            continue; // refused this target; try the next
        case SelectionData::Status::TimedOut:
            Log::line(u"X11PrimarySelection",
                      QStringLiteral("The PRIMARY owner did not answer within %1 s").arg(m_waitSeconds));
            co_return SelectionRead::failed(Outcome::NoSelectedText, "timed out");
        case SelectionData::Status::TooLarge:
        case SelectionData::Status::Failed:
            co_return SelectionRead::failed(Outcome::NoSelectedText, "no text");
        case SelectionData::Status::Data:
            break;
        }
        // Some owners answer with another text type than the one asked for; any of the three is read as such.
        SelectionRead read;
        read.outcome = Outcome::Text;
        if (answer.type == XCB_ATOM_STRING) {
            read.text = QString::fromLatin1(answer.data);
        } else if (answer.type == targets[0] || answer.type == targets[1]) {
            read.text = QString::fromUtf8(answer.data);
        } else {
            co_return SelectionRead::failed(Outcome::NoSelectedText, "no text");
        }
        co_return read;
    }
    co_return SelectionRead::failed(Outcome::NoSelectedText, "conversion refused");
}
