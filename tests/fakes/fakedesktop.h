#pragma once

#include "platform/accessibility.h"
#include "platform/alerts.h"
#include "platform/globalshortcuts.h"
#include "platform/keyboardevents.h"
#include "platform/overlaypanel.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"
#include "runtime/scheduler.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

// Fakes of the desktop seams the improve flow works through. Each records what it was asked to do.

class FakeAccessibility : public Accessibility
{
public:
    bool trusted = true;
    QString unsupported;
    QString limitation;
    // What the accessibility interface answers, and what the focused window's own selection holds.
    SelectionRead elementSelection{SelectionRead::Outcome::NoFocusedElement, {}, QStringLiteral("no focused element")};
    SelectionRead selection{SelectionRead::Outcome::NoFocusedElement, {}, QStringLiteral("no selection owner")};
    FocusedProgramKind programKind = FocusedProgramKind::Ordinary;
    QStringList published;
    int promptCount = 0;
    // When set, each selection answers this long after it was asked, on the scheduler's clock.
    Scheduler *answerClock = nullptr;
    double elementAnswerSeconds = 0;
    double windowAnswerSeconds = 0;

    bool isProcessTrusted() override { return trusted; }
    bool isProcessTrustedWithPrompt() override
    {
        ++promptCount;
        return trusted;
    }
    QString unsupportedReason() override { return unsupported; }
    QString sessionLimitation() override { return limitation; }
    QCoro::Task<SelectionRead> readFocusedElementSelection() override;
    QCoro::Task<SelectionRead> readFocusedWindowSelection() override;
    FocusedProgramKind focusedProgramKind() override { return programKind; }
    void publishSelection(const QString &text) override { published.append(text); }
};

// The clipboard. `contents()` and `string()` show what it holds; waiting for a fetch runs on `scheduler`'s clock.
class FakePasteboard : public Pasteboard
{
public:
    explicit FakePasteboard(Scheduler &scheduler)
        : m_scheduler(scheduler)
    {}

    // Another application puts `contents` on the clipboard.
    void externalWrite(PasteboardContents contents);
    // Another application fetches the data (the target of a paste, say).
    void fetch() { ++m_fetchCount; }

    qint64 changeCount() override { return m_changeCount; }
    QCoro::Task<bool> waitForChange(qint64 count, double timeoutSeconds) override;
    qint64 fetchCount() override { return m_fetchCount; }
    QCoro::Task<bool> waitForFetch(qint64 count, double timeoutSeconds) override;
    QCoro::Task<std::optional<QString>> readString() override;
    QCoro::Task<PasteboardContents> readContents() override;
    void clearContents() override;
    void setString(const QString &text, bool transient) override;
    void setContents(const PasteboardContents &contents) override;

    std::optional<QString> string() const;
    const PasteboardContents &contents() const { return m_contents; }

    bool lastWriteWasTransient = false;
    int contentReads = 0;

private:
    Scheduler &m_scheduler;
    PasteboardContents m_contents;
    qint64 m_changeCount = 0;
    qint64 m_fetchCount = 0;
};

// Records keystrokes; `onKeystroke` plays the focused application (for example, copying its selection).
class FakeKeyboardEvents : public KeyboardEvents
{
public:
    QList<int> posted;
    QList<quint64> postedModifiers;
    bool canPost = true;
    std::function<void(int keyCode)> onKeystroke;

    QCoro::Task<bool> postKeystroke(int keyCode, quint64 flags) override;
};

class FakeAlerts : public Alerts
{
public:
    QList<AlertSpec> shown;
    int answer = 1;

    QCoro::Task<int> runModal(AlertSpec alert) override;
};

class FakeWorkspace : public Workspace
{
public:
    QList<SettingsPane> openedPanes;
    QList<QUrl> openedUrls;
    // Whether the desktop manages to open a URL (a browser exists).
    bool opensUrls = true;
    // Whether the desktop has a settings program that opens the pane.
    bool opensSettings = true;

    bool openUrl(const QUrl &url) override;
    bool openSystemSettings(SettingsPane pane) override;
};

class FakeOverlayPanel : public OverlayPanel
{
public:
    std::optional<QRect> screenArea = QRect(0, 0, 1280, 800);
    QStringList events; // "open Processing Improving prompt...", "show Success Done!", "close"
    QRect lastFrame;

    std::optional<QRect> activeScreenArea() override { return screenArea; }
    void open(QRect frame, OverlayStatus status, const QString &message) override;
    void show(OverlayStatus status, const QString &message) override;
    void close() override;
};

class FakeGlobalShortcuts : public GlobalShortcuts
{
public:
    QHash<QString, std::function<void()>> actions;
    QHash<QString, KeyCombination> combinations;
    // Names whose registration fails, with the reason.
    QHash<QString, ShortcutRegistration::Outcome> refusals;
    // How combinations read; unset, as displayText says.
    std::function<QString(KeyCombination)> keyNames;

    ShortcutRegistration declare(const QString &name, KeyCombination defaultCombination,
                                 std::function<void()> onKeyDown) override;
    std::optional<KeyCombination> combination(const QString &name) override;
    ShortcutRegistration setCombination(const QString &name, std::optional<KeyCombination> combination) override;
    // "key 34 mask 0x120000", unless `keyNames` is set.
    QString displayText(KeyCombination combination) override;
    // Native key n is virtual key code n - 8 (X key codes start at 8); 0 has none.
    std::optional<int> keyCodeForNativeKey(quint32 nativeKey) override;
    void press(const QString &name) { actions.value(name)(); }
};

QString overlayStatusName(OverlayStatus status);
