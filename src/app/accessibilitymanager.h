#pragma once

#include "platform/pasteboard.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

class Accessibility;
class Alerts;
class KeyboardEvents;
class Scheduler;
class Workspace;

// The bridge to text in other applications: reads the focused application's selection, falling back to a
// synthetic copy, and writes replacement text with a synthetic paste. The user's clipboard is saved whole (every
// item, every type) before the first synthetic keystroke and put back after the last of overlapping runs, unless
// someone else has put something new on it meanwhile.
//
// A paste is asynchronous: the target fetches the text from the clipboard when it handles the keystroke, which a
// busy or remote window may do late. So the clipboard comes back only once the target has fetched the text and
// then pasteRestoreDelay has passed without another fetch. When nobody fetches it within pasteFetchLimit, the paste
// did not happen: the text stays on the clipboard for the user.
class AccessibilityManager
{
public:
    static constexpr double copyRestoreDelay = 0.5;
    // After the target's last fetch of the pasted text, the clipboard comes back this much later.
    static constexpr double pasteRestoreDelay = 0.3;
    // How long a target may take to fetch the pasted text.
    static constexpr double pasteFetchLimit = 2.0;
    // How often a run that needs the clipboard looks whether the read started ahead of it has finished.
    static constexpr double readAheadPollSeconds = 0.005;
    static constexpr double alertDelay = 0.5;
    // The synthetic copy is given at least this long, then up to copyWaitLimit for the clipboard to change.
    static constexpr double copySettleTime = 0.1;
    static constexpr double copyWaitLimit = 1.0;

    AccessibilityManager(Accessibility &accessibility, KeyboardEvents &keyboard, Pasteboard &pasteboard, Alerts &alerts,
                         Workspace &workspace, Scheduler &scheduler);
    AccessibilityManager(const AccessibilityManager &) = delete;
    AccessibilityManager &operator=(const AccessibilityManager &) = delete;

    bool isProcessTrusted();
    // True when trusted; otherwise asks the system and shows the program's own alert 0.5 s later. In a session
    // where only some programs can be reached (a Wayland session: X11 programs only), says so in the log and, once
    // per run, in the same alert.
    bool checkAccessibilityPermission();
    // The focused element's selection through the accessibility interface, else the selection the focused
    // window's program offers; both are asked at once. Logs which one served (never the text).
    QCoro::Task<std::optional<QString>> getSelectedText();
    // A synthetic copy (Ctrl+Shift+C in a terminal) read from the clipboard.
    QCoro::Task<std::optional<QString>> getSelectedTextViaClipboard();
    // Starts saving the user's clipboard for a run that is about to start (its shortcut was pressed), so that
    // reading another program's clipboard overlaps the wait before the run. The run takes the saved contents when
    // the clipboard has not changed since.
    void prepareClipboardUse();
    // Pastes with the focused program's paste keys: Ctrl+V, Ctrl+Shift+V in a terminal, or Shift+Insert with the
    // text also published as the selection in terminals that paste that. True once the target has fetched the
    // pasted text. False when the keystroke could not be posted or nobody fetched the text in time; the text is then
    // left on the clipboard as an ordinary entry (unless someone else has put something there meanwhile).
    QCoro::Task<bool> replaceSelectedText(QString text);
    QCoro::Task<> showAccessibilityAlert();

private:
    void scheduleAlert();
    // Saves the user's clipboard unless an earlier run holds it already and nobody changed it since.
    QCoro::Task<> beginClipboardUse();
    QCoro::Task<> readAhead();
    // The user's clipboard: what readAhead() saved if nothing changed since, else read now.
    QCoro::Task<PasteboardContents> currentContents();
    void noteOwnChange();
    void scheduleRestore(double delay);
    // Restores once pasteRestoreDelay has passed without another fetch; fetches that go on past `deadline` are not
    // waited for.
    QCoro::Task<> restoreAfterFetches(QDateTime deadline);
    void restoreIfLast();
    // The paste did not happen: leaves `text` on the clipboard for the user, if the clipboard still holds it.
    void keepForUser(const QString &text);

    Accessibility &m_accessibility;
    KeyboardEvents &m_keyboard;
    Pasteboard &m_pasteboard;
    Alerts &m_alerts;
    Workspace &m_workspace;
    Scheduler &m_scheduler;

    // Contents saved ahead of a run, with the change count they belong to.
    struct Saved
    {
        qint64 changeCount = 0;
        PasteboardContents contents;
    };

    std::optional<PasteboardContents> m_userContents;
    std::optional<Saved> m_readAhead;
    bool m_readingAhead = false;
    qint64 m_ownChangeCount = -1;
    int m_pendingRestores = 0;
    bool m_limitationReported = false;
    bool m_limitationShown = false;
};
