/*
 * Reads and replaces the selected text in whichever program has focus while keeping the user's
 * clipboard intact. getSelectedText asks the accessibility layer and the window's own selection at
 * once. The clipboard-based paths send synthetic keystrokes, so they first call beginClipboardUse,
 * which saves the clipboard into m_userContents and may take a copy that prepareClipboardUse read
 * ahead. Each write this program makes is recorded by noteOwnChange in m_ownChangeCount, and
 * m_pendingRestores counts runs still outstanding. restoreIfLast therefore puts the saved contents
 * back only for the last run, and only if nobody else has written since.
 * checkAccessibilityPermission drives the permission alert.
 */
#include "app/accessibilitymanager.h"

#include "platform/accessibility.h"
#include "platform/alerts.h"
#include "platform/keyboardevents.h"
#include "platform/workspace.h"
#include "runtime/logger.h"
#include "runtime/scheduler.h"
#include "runtime/tasks.h"

#include <utility>

namespace {

constexpr QStringView component = u"AccessibilityManager";
const QString accessibilityTitle = QStringLiteral("Accessibility Permission Required");

// The permission alert. `unsupportedReason` replaces the instructions when trust cannot be granted here;
// `limitation` (what a partly reachable session allows) is added to whatever the alert says.
AlertSpec accessibilityAlert(bool trusted, const QString &unsupportedReason, const QString &limitation)
{
    // The alert takes one of three shapes. When trusted, it is a one-button notice carrying only
    // the limitation. When untrusted with a reason, it shows the reason with OK. When untrusted
    // without a reason, it shows setup steps with "Open System Settings" as button 0.
    const QString ok = QStringLiteral("OK");
    if (trusted) {
        return {QStringLiteral("Limited Accessibility in This Session"), limitation, {ok}};
    }
    QStringList lines;
    if (!unsupportedReason.isEmpty()) {
        lines = {unsupportedReason};
    } else {
        lines = {
            QStringLiteral("Lumora Prompt needs Accessibility permission to read selected text."),
            QString(),
            QStringLiteral("1. Open System Settings > Privacy & Security > Accessibility"),
            QStringLiteral("2. Enable \"Lumora Prompt\""),
            QStringLiteral("3. Restart the app"),
        };
    }
    // A blank line separates the limitation from the text before it.
    if (!limitation.isEmpty()) {
        lines += {QString(), limitation};
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (!unsupportedReason.isEmpty()) {
        return {accessibilityTitle, text, {ok}};
    }
    return {accessibilityTitle, text, {QStringLiteral("Open System Settings"), QStringLiteral("Later")}};
}

} // namespace

AccessibilityManager::AccessibilityManager(Accessibility &accessibility, KeyboardEvents &keyboard,
                                           Pasteboard &pasteboard, Alerts &alerts, Workspace &workspace,
                                           Scheduler &scheduler)
    : m_accessibility(accessibility)
    , m_keyboard(keyboard)
    , m_pasteboard(pasteboard)
    , m_alerts(alerts)
    , m_workspace(workspace)
    , m_scheduler(scheduler)
{}

bool AccessibilityManager::isProcessTrusted()
{
    return m_accessibility.isProcessTrusted();
}

bool AccessibilityManager::checkAccessibilityPermission()
{
    // The limitation is logged once per manager, and it gets its own alert once, only while
    // trusted. When untrusted, it travels inside the alert that every call schedules.
    const QString limitation = m_accessibility.sessionLimitation();
    if (!limitation.isEmpty() && !m_limitationReported) {
        m_limitationReported = true;
        Log::line(component, limitation);
    }
    if (m_accessibility.isProcessTrusted()) {
        if (!limitation.isEmpty() && !m_limitationShown) {
            m_limitationShown = true;
            scheduleAlert();
        }
        return true;
    }
    // The result of the system prompt is ignored. Trust is read again when the program's own alert
    // appears after alertDelay.
    m_accessibility.isProcessTrustedWithPrompt();
    scheduleAlert();
    return false;
}

void AccessibilityManager::scheduleAlert()
{
    // The lambda captures this, so the manager must outlive the scheduled alert.
    m_scheduler.postAfter(alertDelay, [this] {
        startDetached(showAccessibilityAlert(), QStringLiteral("AccessibilityManager"), QStringLiteral("The alert"));
    });
}

QCoro::Task<> AccessibilityManager::showAccessibilityAlert()
{
    // Trust is read again at display time, so a permission granted during the delay turns the
    // alert into the limitation notice.
    const bool trusted = m_accessibility.isProcessTrusted();
    const QString unsupportedReason = m_accessibility.unsupportedReason();
    QCoro::Task<int> asking =
        m_alerts.runModal(accessibilityAlert(trusted, unsupportedReason, m_accessibility.sessionLimitation()));
    const int button = co_await std::move(asking);
    // Button 0 opens settings only in the untrusted alert with instructions. In the other two
    // alerts, button 0 is OK.
    if (button == 0 && !trusted && unsupportedReason.isEmpty()) {
        m_workspace.openSystemSettings(Workspace::SettingsPane::Accessibility);
    }
}

QCoro::Task<std::optional<QString>> AccessibilityManager::getSelectedText()
{
    if (!m_accessibility.isProcessTrusted()) {
        Log::plain(QStringLiteral("No accessibility permission"));
        co_return std::nullopt;
    }
    QCoro::Task<SelectionRead> askingElement = m_accessibility.readFocusedElementSelection();
    // The focused window's own selection is asked at the same time; it is used only when the accessibility interface
    // has no text, and otherwise its answer is dropped when it comes.
    QCoro::Task<SelectionRead> readingWindow = m_accessibility.readFocusedWindowSelection();
    const SelectionRead element = co_await std::move(askingElement);
    // Empty text counts as no text, so an element that reports an empty selection still falls
    // through to the window's selection.
    if (element.outcome == SelectionRead::Outcome::Text && !element.text.isEmpty()) {
        Log::line(component, QStringLiteral("Selection read through the accessibility interface"));
        co_return element.text;
    }
    // errorValue is logged only for outcomes other than Text.
    Log::line(component, QStringLiteral("Accessibility interface: ") + (element.outcome == SelectionRead::Outcome::Text
                                                                            ? QStringLiteral("no selected text")
                                                                            : element.errorValue));

    const SelectionRead read = co_await std::move(readingWindow);
    switch (read.outcome) {
    case SelectionRead::Outcome::NoFocusedElement:
        Log::plain(QStringLiteral("Could not get focused element: ") + read.errorValue);
        co_return std::nullopt;
    case SelectionRead::Outcome::NoSelectedText:
        Log::plain(QStringLiteral("Could not get selected text: ") + read.errorValue);
        co_return std::nullopt;
    case SelectionRead::Outcome::Text:
        break;
    }
    if (read.text.isEmpty()) {
        co_return std::nullopt;
    }
    Log::line(component, QStringLiteral("Selection read from the focused window's own selection"));
    co_return read.text;
}

QCoro::Task<std::optional<QString>> AccessibilityManager::getSelectedTextViaClipboard()
{
    const FocusedProgramKind target = m_accessibility.focusedProgramKind();
    if (target == FocusedProgramKind::TerminalPastingSelection) {
        // These terminals have no copy key (Ctrl+Shift+C reaches the shell as Ctrl+C); what is selected in them is
        // their published selection, which has been read already.
        Log::line(component, QStringLiteral("No copy keystroke for this terminal"));
        co_return std::nullopt;
    }
    // The clipboard is saved before it is cleared, so the later restore can give back the user's
    // contents.
    QCoro::Task<> saving = beginClipboardUse();
    co_await std::move(saving);
    // Clearing first and noting the count gives the copy something to change. A count still equal
    // to clearedCount after the settle time means the copy has not landed yet.
    m_pasteboard.clearContents();
    noteOwnChange();
    const qint64 clearedCount = m_pasteboard.changeCount();
    // In a terminal Ctrl+C interrupts the running program; its copy is Ctrl+Shift+C.
    const quint64 copyModifiers =
        KeyboardEvents::commandMask | (target == FocusedProgramKind::Ordinary ? 0 : KeyboardEvents::shiftMask);
    QCoro::Task<bool> copying = m_keyboard.postKeystroke(KeyboardEvents::copyKey, copyModifiers);
    co_await std::move(copying);
    QCoro::Task<> settling = m_scheduler.sleep(copySettleTime);
    co_await std::move(settling);
    // The extra wait is capped at copyWaitLimit minus copySettleTime (1.0 − 0.1 = 0.9 s), so the
    // whole copy takes at most 1 s.
    if (m_pasteboard.changeCount() == clearedCount) {
        // Another application's copy reaches the clipboard asynchronously: give it a little longer.
        QCoro::Task<bool> waiting = m_pasteboard.waitForChange(clearedCount, copyWaitLimit - copySettleTime);
        co_await std::move(waiting);
    }
    QCoro::Task<std::optional<QString>> reading = m_pasteboard.readString();
    const std::optional<QString> copied = co_await std::move(reading);
    // The count is noted again so the restore sees the copied text as this program's own write and
    // replaces it.
    noteOwnChange();
    scheduleRestore(copyRestoreDelay);
    // The restore is scheduled even when nothing was copied, because the clipboard was already
    // cleared.
    if (!copied || copied->isEmpty()) {
        co_return std::nullopt;
    }
    Log::line(component, QStringLiteral("Selection read through the copy fallback"));
    co_return copied;
}

QCoro::Task<bool> AccessibilityManager::replaceSelectedText(QString text)
{
    const FocusedProgramKind target = m_accessibility.focusedProgramKind();
    QCoro::Task<> saving = beginClipboardUse();
    co_await std::move(saving);
    m_pasteboard.setString(text, true);
    noteOwnChange();
    // The fetch count from before the paste is the baseline that waitForFetch compares against.
    const qint64 fetches = m_pasteboard.fetchCount();
    // The paste counts as pending before the keystroke, so an overlapping run's restore cannot
    // fire while it is in flight. keepForUser, or restoreIfLast at the end of restoreAfterFetches,
    // takes it off again.
    ++m_pendingRestores;
    int key = KeyboardEvents::pasteKey;
    quint64 modifiers = KeyboardEvents::commandMask;
    switch (target) {
    case FocusedProgramKind::Ordinary:
        break;
    case FocusedProgramKind::Terminal:
        modifiers |= KeyboardEvents::shiftMask;
        break;
    case FocusedProgramKind::TerminalPastingSelection:
        // Shift+Insert pastes the published selection in these terminals, not the clipboard.
        m_accessibility.publishSelection(text);
        key = KeyboardEvents::insertKey;
        modifiers = KeyboardEvents::shiftMask;
        break;
    }
    QCoro::Task<bool> pasting = m_keyboard.postKeystroke(key, modifiers);
    const bool posted = co_await std::move(pasting);
    bool taken = false;
    if (posted) {
        QCoro::Task<bool> fetching = m_pasteboard.waitForFetch(fetches, pasteFetchLimit);
        taken = co_await std::move(fetching);
        if (!taken) {
            Log::line(component, QStringLiteral("No application took the pasted text within %1 s; it stays on the "
                                                "clipboard")
                                     .arg(pasteFetchLimit));
        }
    }
    // Reached when the keystroke failed or the fetch timed out; in both cases the text is left for
    // the user.
    if (!taken) {
        keepForUser(text);
        co_return false;
    }
    // The deadline is now plus pasteFetchLimit, 2.0 s as 2000 ms. The restore runs detached, so
    // true is returned without waiting for it.
    startDetached(restoreAfterFetches(m_scheduler.now().addMSecs(qint64(pasteFetchLimit * 1000))), component.toString(),
                  QStringLiteral("Restoring the clipboard"));
    co_return true;
}

void AccessibilityManager::prepareClipboardUse()
{
    // Returns early when a read is already running, or when m_userContents still matches the
    // clipboard, since beginClipboardUse would reuse those contents anyway.
    const bool held = m_userContents && m_pasteboard.changeCount() == m_ownChangeCount;
    if (m_readingAhead || held) {
        return;
    }
    m_readingAhead = true;
    startDetached(readAhead(), component.toString(), QStringLiteral("Saving the clipboard"));
}

QCoro::Task<> AccessibilityManager::readAhead()
{
    // The read is kept only if the change count is the same afterwards. Otherwise it is dropped,
    // and the run reads again in currentContents.
    const qint64 before = m_pasteboard.changeCount();
    QCoro::Task<PasteboardContents> reading = m_pasteboard.readContents();
    PasteboardContents contents = co_await std::move(reading);
    m_readingAhead = false;
    if (m_pasteboard.changeCount() == before) {
        m_readAhead = Saved{before, std::move(contents)};
    }
}

QCoro::Task<PasteboardContents> AccessibilityManager::currentContents()
{
    // Waits in 5 ms steps for a read-ahead to finish rather than start a second read of the same
    // clipboard.
    while (m_readingAhead) {
        QCoro::Task<> pause = m_scheduler.sleep(readAheadPollSeconds);
        co_await std::move(pause);
    }
    // std::exchange empties m_readAhead, so one saved read serves at most one run.
    std::optional<Saved> saved = std::exchange(m_readAhead, std::nullopt);
    if (saved && saved->changeCount == m_pasteboard.changeCount()) {
        co_return std::move(saved->contents);
    }
    QCoro::Task<PasteboardContents> reading = m_pasteboard.readContents();
    PasteboardContents contents = co_await std::move(reading);
    co_return contents;
}

QCoro::Task<> AccessibilityManager::beginClipboardUse()
{
    // The change count taken before the await is compared after it, below.
    const qint64 before = m_pasteboard.changeCount();
    if (m_userContents && before == m_ownChangeCount) {
        co_return; // an earlier run saved it, and it still holds what that run put there
    }
    QCoro::Task<PasteboardContents> reading = currentContents();
    PasteboardContents contents = co_await std::move(reading);
    // An overlapping run may have saved the clipboard and written to it while this read waited; what this read got
    // is then no longer the user's.
    if (!m_userContents || m_pasteboard.changeCount() == before) {
        m_userContents = std::move(contents);
    }
}

void AccessibilityManager::noteOwnChange()
{
    m_ownChangeCount = m_pasteboard.changeCount();
}

void AccessibilityManager::scheduleRestore(double delay)
{
    ++m_pendingRestores;
    m_scheduler.postAfter(delay, [this] { restoreIfLast(); });
}

QCoro::Task<> AccessibilityManager::restoreAfterFetches(QDateTime deadline)
{
    // Each pass waits up to pasteRestoreDelay (0.3 s) for a fetch beyond `seen`; a quiet 0.3 s or
    // the deadline ends the loop. For example, fetches at 0.1 s and 0.25 s after the paste end the
    // wait at about 0.55 s.
    qint64 seen = m_pasteboard.fetchCount();
    // The target may read the text in several types, one after the other: wait until it has stopped.
    while (m_scheduler.now() < deadline) {
        QCoro::Task<bool> fetching = m_pasteboard.waitForFetch(seen, pasteRestoreDelay);
        if (!co_await std::move(fetching)) {
            break;
        }
        seen = m_pasteboard.fetchCount();
    }
    restoreIfLast();
}

// Only the last pending restore acts, and only when the clipboard still holds what this program put there.
void AccessibilityManager::restoreIfLast()
{
    // The count is decremented even when nothing is saved. A count above zero means another run is
    // still outstanding and will restore later.
    if (--m_pendingRestores > 0 || !m_userContents) {
        return;
    }
    // A different count means someone else wrote after this program did. Their contents stay, and
    // the saved copy is still dropped below.
    if (m_pasteboard.changeCount() == m_ownChangeCount) {
        // Empty saved contents mean the user's clipboard was empty, so it is cleared rather than
        // set.
        if (m_userContents->isEmpty()) {
            m_pasteboard.clearContents();
        } else {
            m_pasteboard.setContents(*m_userContents);
        }
        noteOwnChange();
    }
    m_userContents.reset();
}

void AccessibilityManager::keepForUser(const QString &text)
{
    if (m_pasteboard.changeCount() == m_ownChangeCount) {
        // An ordinary entry now, which clipboard managers may keep.
        m_pasteboard.setString(text, false);
        noteOwnChange();
    }
    // This decrement balances the increment in replaceSelectedText. Saved contents are dropped
    // only when no other run is pending.
    if (--m_pendingRestores == 0) {
        m_userContents.reset();
    }
}
