#include "platform/linux/x11/x11accessibility.h"

#include "platform/linux/x11/x11atoms.h"
#include "platform/linux/x11/x11log.h"
#include "platform/linux/x11/x11selectiontransfer.h"

#include <QDeadlineTimer>

#include <cstdlib>
#include <limits>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

SelectionRead failure(SelectionRead::Outcome outcome, const char *errorValue)
{
    SelectionRead read;
    read.outcome = outcome;
    read.errorValue = QString::fromLatin1(errorValue);
    return read;
}

} // namespace

X11Accessibility::X11Accessibility(xcb_connection_t *connection, double selectionWaitSeconds)
    : m_connection(connection)
    , m_selectionWaitSeconds(selectionWaitSeconds)
{}

X11Accessibility::~X11Accessibility() = default;

bool X11Accessibility::isProcessTrusted()
{
    return hasXTest();
}

bool X11Accessibility::isProcessTrustedWithPrompt()
{
    // X11 has no consent dialog: the check is the same.
    return hasXTest();
}

QString X11Accessibility::unsupportedReason()
{
    const bool connected = m_connection && !xcb_connection_has_error(m_connection);
    return unsupportedReasonFor(QProcessEnvironment::systemEnvironment(), connected, hasXTest());
}

QString X11Accessibility::unsupportedReasonFor(const QProcessEnvironment &environment, bool hasX11Connection,
                                               bool hasXTest)
{
    if (hasX11Connection && hasXTest) {
        return {};
    }
    if (hasX11Connection) {
        return QStringLiteral("The X server does not offer the XTEST extension, which Lumora Prompt needs to copy "
                              "and paste in other applications.");
    }
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
    const bool display = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (wayland && !display) {
        return QStringLiteral("This Wayland session offers no X11 access, and Lumora Prompt does not support "
                              "Wayland-only desktops yet.");
    }
    if (wayland) {
        return QStringLiteral("Lumora Prompt was started as a Wayland client and cannot reach the X11 display; "
                              "this desktop is not supported yet.");
    }
    return QStringLiteral("No X11 display is reachable, so Lumora Prompt cannot read the selection of other "
                          "applications.");
}

bool X11Accessibility::hasXTest() const
{
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return false;
    }
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    return xtest && xtest->present;
}

QCoro::Task<SelectionRead> X11Accessibility::readSelectedText()
{
    using Outcome = SelectionRead::Outcome;
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        co_return failure(Outcome::NoFocusedElement, "no X11 display");
    }
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, XCB_ATOM_PRIMARY), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    if (!owned) {
        co_return failure(Outcome::NoFocusedElement, "no selection owner");
    }

    const xcb_atom_t targets[] = {internAtom(m_connection, "UTF8_STRING"),
                                  internAtom(m_connection, "text/plain;charset=utf-8"), XCB_ATOM_STRING};
    X11SelectionTransfer transfer(m_connection, internAtom(m_connection, "LUMORA_SELECTION"),
                                  internAtom(m_connection, "INCR"));
    const QDeadlineTimer deadline(qint64(m_selectionWaitSeconds * 1000));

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
            qCInfo(lcX11) << "The PRIMARY owner did not answer within" << m_selectionWaitSeconds << "s";
            co_return failure(Outcome::NoSelectedText, "timed out");
        case SelectionData::Status::TooLarge:
        case SelectionData::Status::Failed:
            co_return failure(Outcome::NoSelectedText, "no text");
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
            co_return failure(Outcome::NoSelectedText, "no text");
        }
        co_return read;
    }
    co_return failure(Outcome::NoSelectedText, "conversion refused");
}
