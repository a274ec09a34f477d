#pragma once

#include "platform/accessibility.h"
#include "platform/linux/atspi/atspiselectionreader.h"
#include "platform/linux/wayland/waylandselectionreader.h"

#include <functional>

class WaylandDataControl;
class WaylandToplevels;

// Selection access in a Wayland session. Trusted when the compositor offers data-control (the clipboard and the
// primary selection without a window) and the program has a way to send keystrokes.
//
// The focused element's selection is read over the accessibility bus (AtspiSelectionReader), as on X11. The focused
// window's own selection is the primary selection, read through data-control only when it came from the activated
// window: compositors let only the focused client set the primary selection, so an entry set after the activated
// window became activated is that window's; an older one is what the user highlighted elsewhere, earlier, and is not
// read. The activated window and its app id come from the compositor's top-level list.
//
// Error values of readFocusedWindowSelection(): "no primary selection access", "no focused window", "no selection
// owner", "selection owned by another program" (NoFocusedElement); "no text" (no text from the owner within the
// bound) (NoSelectedText).
class WaylandAccessibility : public Accessibility
{
public:
    static constexpr double defaultSelectionWaitSeconds = 1.0;

    // `dataControl` and `toplevels` must outlive this object. `canSendKeystrokes` tells, each time trust is asked,
    // whether a keystroke path to other programs exists (a virtual keyboard, or KDE's fake input).
    WaylandAccessibility(WaylandDataControl &dataControl, WaylandToplevels &toplevels,
                         std::function<bool()> canSendKeystrokes,
                         double selectionWaitSeconds = defaultSelectionWaitSeconds);
    ~WaylandAccessibility() override;

    bool isProcessTrusted() override;
    bool isProcessTrustedWithPrompt() override;
    QString unsupportedReason() override;
    QString sessionLimitation() override;
    QCoro::Task<SelectionRead> readFocusedElementSelection() override;
    QCoro::Task<SelectionRead> readFocusedWindowSelection() override;
    FocusedProgramKind focusedProgramKind() override;
    void publishSelection(const QString &text) override;

    // The sentence unsupportedReason() gives for a compositor with and without these; empty when both exist.
    static QString unsupportedReasonFor(bool hasDataControl, bool canSendKeystrokes);

private:
    WaylandDataControl &m_dataControl;
    WaylandToplevels &m_toplevels;
    std::function<bool()> m_canSendKeystrokes;
    WaylandSelectionReader m_primary;
    AtspiSelectionReader m_accessibilityBus;
};
