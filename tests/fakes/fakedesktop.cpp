/*
 * Runs the desktop fakes: each records what it was asked and answers from fields the test set.
 * Answers come at once unless a scheduler is given, and then they wait on that scheduler's clock.
 * The pasteboard counts changes and fetches separately. Every write bumps the change count, while
 * only the test's fetch() bumps the fetch count that waitForFetch polls.
 */
#include "fakes/fakedesktop.h"

QCoro::Task<SelectionRead> FakeAccessibility::readFocusedElementSelection()
{
    // With answerClock set, the answer arrives elementAnswerSeconds later on that clock, so a test
    // can make the element read slower or faster than the window read.
    if (answerClock) {
        QCoro::Task<> answering = answerClock->sleep(elementAnswerSeconds);
        co_await std::move(answering);
    }
    // Returns a copy, so the test may change elementSelection between reads without touching an
    // answer already given.
    co_return SelectionRead(elementSelection);
}

QCoro::Task<SelectionRead> FakeAccessibility::readFocusedWindowSelection()
{
    if (answerClock) {
        QCoro::Task<> answering = answerClock->sleep(windowAnswerSeconds);
        co_await std::move(answering);
    }
    co_return SelectionRead(selection);
}

void FakePasteboard::externalWrite(PasteboardContents contents)
{
    m_contents = std::move(contents);
    ++m_changeCount;
}

// Never waits: it answers at once whether the count has moved away from `count`, and the timeout
// is ignored.
QCoro::Task<bool> FakePasteboard::waitForChange(qint64 count, double)
{
    co_return m_changeCount != count;
}

QCoro::Task<bool> FakePasteboard::waitForFetch(qint64 count, double timeoutSeconds)
{
    // The deadline is on the scheduler's clock; a 0.5 s timeout gives 500 ms. The loop polls every
    // 10 ms and answers true as soon as the fetch count passes `count`, or false once the deadline
    // is reached.
    const QDateTime deadline = m_scheduler.now().addMSecs(qint64(timeoutSeconds * 1000));
    while (m_fetchCount <= count && m_scheduler.now() < deadline) {
        QCoro::Task<> pause = m_scheduler.sleep(0.01);
        co_await std::move(pause);
    }
    co_return m_fetchCount > count;
}

QCoro::Task<std::optional<QString>> FakePasteboard::readString()
{
    co_return string();
}

QCoro::Task<PasteboardContents> FakePasteboard::readContents()
{
    ++contentReads;
    co_return PasteboardContents(m_contents);
}

std::optional<QString> FakePasteboard::string() const
{
    // The first plainTextType representation found in any item wins, decoded as UTF-8; with none,
    // the result is nullopt.
    for (const PasteboardItem &item : m_contents) {
        for (const auto &[type, bytes] : item.representations) {
            if (type == plainTextType) {
                return QString::fromUtf8(bytes);
            }
        }
    }
    return std::nullopt;
}

void FakePasteboard::clearContents()
{
    m_contents.clear();
    ++m_changeCount;
}

void FakePasteboard::setString(const QString &text, bool transient)
{
    // Replaces everything with a single item that holds only the UTF-8 plain text.
    m_contents = {PasteboardItem{{{plainTextType, text.toUtf8()}}}};
    lastWriteWasTransient = transient;
    ++m_changeCount;
}

void FakePasteboard::setContents(const PasteboardContents &contents)
{
    m_contents = contents;
    lastWriteWasTransient = false;
    ++m_changeCount;
}

QCoro::Task<bool> FakeKeyboardEvents::postKeystroke(int keyCode, quint64 flags)
{
    // When canPost is false nothing is recorded and onKeystroke does not run.
    if (!canPost) {
        co_return false;
    }
    // posted and postedModifiers always grow together, so index i in both lists describes the same
    // keystroke.
    posted.append(keyCode);
    postedModifiers.append(flags);
    if (onKeystroke) {
        onKeystroke(keyCode);
    }
    co_return true;
}

QCoro::Task<int> FakeAlerts::runModal(AlertSpec alert)
{
    shown.append(alert);
    co_return int(answer);
}

bool FakeWorkspace::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    return opensUrls;
}

bool FakeWorkspace::openSystemSettings(SettingsPane pane)
{
    openedPanes.append(pane);
    return opensSettings;
}

QString overlayStatusName(OverlayStatus status)
{
    switch (status) {
    case OverlayStatus::Idle:
        return QStringLiteral("Idle");
    case OverlayStatus::Processing:
        return QStringLiteral("Processing");
    case OverlayStatus::Success:
        return QStringLiteral("Success");
    case OverlayStatus::Error:
        return QStringLiteral("Error");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

void FakeOverlayPanel::open(QRect frame, OverlayStatus status, const QString &message)
{
    lastFrame = frame;
    events.append(QStringLiteral("open %1 %2").arg(overlayStatusName(status), message));
}

void FakeOverlayPanel::show(OverlayStatus status, const QString &message)
{
    events.append(QStringLiteral("show %1 %2").arg(overlayStatusName(status), message));
}

void FakeOverlayPanel::close()
{
    events.append(QStringLiteral("close"));
}

ShortcutRegistration FakeGlobalShortcuts::declare(const QString &name, KeyCombination defaultCombination,
                                                  std::function<void()> onKeyDown)
{
    actions.insert(name, std::move(onKeyDown));
    combinations.insert(name, defaultCombination);
    // A refused name is still stored with its action and combination; only the returned outcome
    // differs.
    return {refusals.value(name, ShortcutRegistration::Outcome::Registered)};
}

std::optional<KeyCombination> FakeGlobalShortcuts::combination(const QString &name)
{
    const auto found = combinations.constFind(name);
    return found == combinations.constEnd() ? std::nullopt : std::optional(*found);
}

ShortcutRegistration FakeGlobalShortcuts::setCombination(const QString &name, std::optional<KeyCombination> combination)
{
    // A refusal is checked before anything changes, so a refused name keeps its earlier
    // combination. An empty optional removes the name's combination.
    if (refusals.contains(name)) {
        return {refusals.value(name)};
    }
    if (combination) {
        combinations.insert(name, *combination);
    } else {
        combinations.remove(name);
    }
    return {};
}

QString FakeGlobalShortcuts::displayText(KeyCombination combination)
{
    if (keyNames) {
        return keyNames(combination);
    }
    // The modifier mask is printed in base 16 with no zero padding.
    return QStringLiteral("key %1 mask 0x%2").arg(combination.keyCode).arg(combination.modifiers, 0, 16);
}

std::optional<int> FakeGlobalShortcuts::keyCodeForNativeKey(quint32 nativeKey)
{
    // Native 8 maps to key code 0 and native 42 to 34; anything below 8 gives nullopt.
    return nativeKey >= 8 ? std::optional<int>(int(nativeKey) - 8) : std::nullopt;
}
