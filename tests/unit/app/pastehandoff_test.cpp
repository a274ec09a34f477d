// When the clipboard comes back after a paste: only once the target has fetched the pasted text, and never while
// it may still be fetching; a paste nobody took leaves the text on the clipboard.
#include "app/hotkeymanager.h"
#include "app/shellactions.h"
#include "appfixture.h"

namespace {

// The text each paste puts on the clipboard; finding it there means the user's entry has not come
// back yet.
const QString improved = QStringLiteral("The improved prompt");

// Accepts and ignores settings-window requests; the tests here check only the clipboard.
class RecordingShell : public ShellActions
{
public:
    void showSettingsWindow() override {}
};

class PasteHandoffTest : public ImproveFlowFixture
{
protected:
    PasteHandoffTest()
    {
        // The user's clipboard starts as the richContents() entry, so a restore can be told apart
        // from the plain text that the paste writes.
        pasteboard.externalWrite(richContents());
        // The target fetches the clipboard at these times after the paste keystroke.
        keyboard.onKeystroke = [this](int key) {
            // Only the paste keystroke leads to fetches; a copy keystroke does not.
            if (key != KeyboardEvents::pasteKey) {
                return;
            }
            // Each fetch is timed from the keystroke; an empty fetchTimes means the target never
            // takes the text.
            for (const double after : fetchTimes) {
                scheduler.postAfter(after, [this] { pasteboard.fetch(); });
            }
        };
    }

    QList<double> fetchTimes;
};

TEST_F(PasteHandoffTest, ClipboardComesBackOnlyAfterTheTargetsLastFetch)
{
    struct Row
    {
        const char *name;
        QList<double> fetchTimes;
        double restoredAt; // seconds after the keystroke
    };
    const double delay = AccessibilityManager::pasteRestoreDelay;
    // The restore follows the last fetch by pasteRestoreDelay: with fetches at 0.7 s and 0.9 s it
    // comes at 0.9 s plus the delay, and a fetch 0.01 s inside pasteFetchLimit still counts.
    const QList<Row> rows = {
        {"prompt target", {0.0}, delay},
        {"busy target", {0.7}, 0.7 + delay},
        {"target reading two types", {0.7, 0.9}, 0.9 + delay},
        {"fetch just inside the limit",
         {AccessibilityManager::pasteFetchLimit - 0.01},
         AccessibilityManager::pasteFetchLimit - 0.01 + delay},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.externalWrite(richContents());
        fetchTimes = row.fetchTimes;

        QCoro::Task<bool> pasting = accessibility.replaceSelectedText(improved);
        // The fake clipboard notices fetches within 10 ms.
        scheduler.advance(row.restoredAt - 0.01);
        EXPECT_EQ(pasteboard.string(), improved) << "given back while the target may still fetch";
        scheduler.advance(0.03);
        EXPECT_EQ(pasteboard.contents(), richContents());
        // True because the target took the text.
        EXPECT_TRUE(runTask(std::move(pasting)));
        scheduler.advance(5.0);
    }
}

TEST_F(PasteHandoffTest, TextNobodyFetchedStaysOnTheClipboardAsAnOrdinaryEntry)
{
    QCoro::Task<bool> pasting = accessibility.replaceSelectedText(improved);
    // After the whole fetch limit passes without a fetch, the paste ends as not taken.
    scheduler.advance(AccessibilityManager::pasteFetchLimit);

    EXPECT_FALSE(runTask(std::move(pasting)));
    EXPECT_EQ(pasteboard.string(), improved);
    // The text is left as an ordinary entry, not a transient one, and is still there five seconds
    // later.
    EXPECT_FALSE(pasteboard.lastWriteWasTransient);
    EXPECT_TRUE(log.contains(u"No application took the pasted text"));
    scheduler.advance(5.0);
    EXPECT_EQ(pasteboard.string(), improved);

    // The next run saves that entry as the user's clipboard and gives it back.
    fetchTimes = {0.1};
    // This run saves the leftover improved text as the user's clipboard and gives it back after
    // the target fetches at 0.1 s.
    QCoro::Task<bool> next = accessibility.replaceSelectedText(QStringLiteral("second"));
    scheduler.advance(1.0);
    EXPECT_TRUE(runTask(std::move(next)));
    EXPECT_EQ(pasteboard.string(), improved);
}

TEST_F(PasteHandoffTest, ACopyMadeWhileWaitingIsLeftAlone)
{
    QCoro::Task<bool> pasting = accessibility.replaceSelectedText(improved);
    scheduler.advance(0.5);
    // A new copy at 0.5 s, while the paste is still waiting for a fetch.
    pasteboard.externalWrite(textContents("copied meanwhile"));
    scheduler.advance(AccessibilityManager::pasteFetchLimit);

    EXPECT_FALSE(runTask(std::move(pasting)));
    scheduler.advance(5.0);
    // Nothing is restored over the user's new copy.
    EXPECT_EQ(pasteboard.contents(), textContents("copied meanwhile"));
}

TEST_F(PasteHandoffTest, FlowSaysDoneOnlyWhenTheTargetTookTheText)
{
    signIn();
    platform.selection = {SelectionRead::Outcome::Text, QStringLiteral("fix bug"), {}};
    const QByteArray reply = R"({"original_text":"fix bug","improved_text":"The improved prompt",
        "skill_used":"code","skill_name":"Code","tokens_used":12,"credits_remaining":88})";
    struct Row
    {
        const char *name;
        QList<double> fetchTimes;
        QString overlay;
        PasteboardContents clipboardAfterwards;
    };
    // A late fetch still counts as taken. When nobody fetches, the overlay says the text was
    // copied, and the clipboard keeps one plain-text item of the improved text instead of the
    // user's entry.
    const QList<Row> rows = {
        {"target fetches late", {0.7}, QStringLiteral("show Success Done! Using Code"), richContents()},
        {"nobody fetches",
         {},
         QStringLiteral("show Success Copied to clipboard"),
         {PasteboardItem{{{Pasteboard::plainTextType, improved.toUtf8()}}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.externalWrite(richContents());
        panel.events.clear();
        fetchTimes = row.fetchTimes;
        transport.reply(200, reply);

        QCoro::Task<> running = flow.improveSelectedText();
        // Waiting the full fetch limit lets the paste settle either way before runTask drives the
        // run to its end.
        scheduler.advance(AccessibilityManager::pasteFetchLimit);
        runTask(std::move(running));
        scheduler.runPending();

        EXPECT_EQ(panel.events.last(), row.overlay);
        EXPECT_FALSE(state.isProcessing());
        scheduler.advance(5.0);
        EXPECT_EQ(pasteboard.contents(), row.clipboardAfterwards);
    }
}

// The user's clipboard is read while the run is still waiting to start, and that reading serves the run unless the
// clipboard changed in between.
TEST_F(PasteHandoffTest, ClipboardSavedAheadServesTheRunUnlessItChangedSince)
{
    struct Row
    {
        const char *name;
        std::optional<PasteboardContents> copiedMeanwhile;
        int reads;
        PasteboardContents restored;
    };
    const QList<Row> rows = {
        {"unchanged", std::nullopt, 1, richContents()},
        {"copied meanwhile", textContents("copied meanwhile"), 2, textContents("copied meanwhile")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.externalWrite(richContents());
        pasteboard.contentReads = 0;
        fetchTimes = {0.1};

        // Reads the clipboard once, ahead of the run.
        accessibility.prepareClipboardUse();
        EXPECT_EQ(pasteboard.contentReads, 1);
        if (row.copiedMeanwhile) {
            pasteboard.externalWrite(*row.copiedMeanwhile);
        }
        // The paste reuses that reading when the clipboard is unchanged; after a new copy it reads
        // again, so the new copy is what comes back.
        QCoro::Task<bool> pasting = accessibility.replaceSelectedText(improved);
        scheduler.advance(1.0);

        EXPECT_TRUE(runTask(std::move(pasting)));
        EXPECT_EQ(pasteboard.contentReads, row.reads);
        EXPECT_EQ(pasteboard.contents(), row.restored);
        scheduler.advance(5.0);
    }
}

TEST_F(PasteHandoffTest, TheImproveShortcutStartsSavingTheClipboardBeforeTheRun)
{
    signIn();
    FakeGlobalShortcuts shortcuts;
    RecordingShell shell;
    HotKeyManager hotkeys{shortcuts, state, flow, alerts, shell, scheduler};
    hotkeys.setupHotKeys();
    pasteboard.contentReads = 0;

    // The press reads the user's clipboard at once, while the run itself waits for its start
    // delay.
    shortcuts.press(HotKeyManager::improveText);

    EXPECT_EQ(pasteboard.contentReads, 1);
    EXPECT_TRUE(transport.requests().isEmpty()) << "the run itself starts later";
    // Lets the delayed run and its timers play out before the objects are destroyed.
    scheduler.advance(5.0);
}

} // namespace
