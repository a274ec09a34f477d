/*
 * Implements Accessibility on Wayland by combining three sources. Data-control gives the primary
 * selection and publishes text, the compositor's top-level list gives the activated window and its
 * app id, and the accessibility bus gives the focused element. Trust rests on data-control being
 * offered plus the injected keystroke check, which is asked again on every query.
 */
#include "platform/linux/wayland/waylandaccessibility.h"

#include "platform/linux/wayland/waylanddatacontrol.h"
#include "platform/linux/wayland/waylandprogramkind.h"
#include "platform/linux/wayland/waylandtoplevels.h"
#include "platform/pasteboard.h"
#include "runtime/logger.h"

#include <QStringList>

namespace {

using Outcome = SelectionRead::Outcome;
using Selection = WaylandDataControl::Selection;

const QString component = QStringLiteral("WaylandAccessibility");

} // namespace

WaylandAccessibility::WaylandAccessibility(WaylandDataControl &dataControl, WaylandToplevels &toplevels,
                                           std::function<bool()> canSendKeystrokes, double selectionWaitSeconds)
    : m_dataControl(dataControl)
    , m_toplevels(toplevels)
    , m_canSendKeystrokes(std::move(canSendKeystrokes))
    , m_primary(dataControl, selectionWaitSeconds)
{
    m_accessibilityBus.connectInBackground();
}

WaylandAccessibility::~WaylandAccessibility() = default;

bool WaylandAccessibility::isProcessTrusted()
{
    // An empty `canSendKeystrokes` counts as no keystroke path, and the function is called only
    // when data-control is available.
    return m_dataControl.isAvailable() && m_canSendKeystrokes && m_canSendKeystrokes();
}

bool WaylandAccessibility::isProcessTrustedWithPrompt()
{
    // Nothing to grant in a dialog: what the compositor offers decides.
    return isProcessTrusted();
}

QString WaylandAccessibility::unsupportedReason()
{
    return unsupportedReasonFor(m_dataControl.isAvailable(), m_canSendKeystrokes && m_canSendKeystrokes());
}

// With neither available, the result is both sentences followed by the closing one, joined by
// spaces. With only data-control missing, it is that sentence and the closing one. With both
// present, it is empty.
QString WaylandAccessibility::unsupportedReasonFor(bool hasDataControl, bool canSendKeystrokes)
{
    QStringList missing;
    if (!hasDataControl) {
        missing.append(QStringLiteral("This desktop does not let Lumora Prompt read and set the clipboard of other "
                                      "applications (its compositor lacks the data-control protocol)."));
    }
    if (!canSendKeystrokes) {
        missing.append(QStringLiteral("This desktop does not let Lumora Prompt type the copy and paste keys into "
                                      "other applications (its compositor offers neither a virtual keyboard nor "
                                      "KDE's fake input)."));
    }
    if (missing.isEmpty()) {
        return {};
    }
    missing.append(QStringLiteral("Without it, Lumora Prompt cannot replace text in other applications here."));
    return missing.join(QLatin1Char(' '));
}

// No session-wide limitation is reported here; what is missing is given by unsupportedReason.
QString WaylandAccessibility::sessionLimitation()
{
    return {};
}

QCoro::Task<SelectionRead> WaylandAccessibility::readFocusedElementSelection()
{
    // The compositor does not tell which process owns the activated window: the bus finds the active one itself.
    return m_accessibilityBus.read(std::nullopt);
}

QCoro::Task<SelectionRead> WaylandAccessibility::readFocusedWindowSelection()
{
    // Each failed check ends the read before any data is requested from the selection's owner.
    if (!m_dataControl.hasPrimarySelection()) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no primary selection access");
    }
    const std::optional<WaylandToplevels::Activated> focused = m_toplevels.activated();
    if (!focused) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no focused window");
    }
    // No offered types means that no client owns the primary selection now.
    if (m_dataControl.offeredTypes(Selection::Primary).isEmpty()) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no selection owner");
    }
    if (m_dataControl.ownsSelection(Selection::Primary)) {
        Log::line(component, QStringLiteral("The primary selection is this program's own; not read"));
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "selection owned by another program");
    }
    // Compares when the selection last changed with when the window was activated. If the window
    // was activated at 7, a change at 5 is older and is not read, while a change at 7 or 9 is
    // read.
    if (m_dataControl.lastChangeOrder(Selection::Primary) < focused->activatedOrder) {
        Log::line(component,
                  QStringLiteral("The primary selection predates the activation of %1; not read").arg(focused->appId));
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "selection owned by another program");
    }
    QCoro::Task<std::optional<QString>> reading = m_primary.readText(Selection::Primary);
    const std::optional<QString> text = co_await std::move(reading);
    // A null result, which includes no text within the reader's time bound, gives NoSelectedText.
    if (!text) {
        co_return SelectionRead::failed(Outcome::NoSelectedText, "no text");
    }
    Log::line(component, QStringLiteral("Primary selection read from %1, the activated window").arg(focused->appId));
    co_return SelectionRead{Outcome::Text, *text, {}};
}

FocusedProgramKind WaylandAccessibility::focusedProgramKind()
{
    const std::optional<WaylandToplevels::Activated> focused = m_toplevels.activated();
    // Without an activated window, the program counts as Ordinary.
    return focused ? programKindOfAppId(focused->appId) : FocusedProgramKind::Ordinary;
}

void WaylandAccessibility::publishSelection(const QString &text)
{
    // Replaces the primary selection with one plain-text entry holding the UTF-8 bytes of `text`.
    m_dataControl.setSelection(Selection::Primary, {{Pasteboard::plainTextType, text.toUtf8()}});
}
