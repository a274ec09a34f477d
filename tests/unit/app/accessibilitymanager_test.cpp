/*
 * Drives the accessibility manager through the fixture's fakes. These are a platform whose trust
 * and selection answers are set per test, an alert presenter and a workspace that record what they
 * were asked, a keyboard that records posted keys and modifiers, a pasteboard, and a scheduler
 * advanced by hand in seconds. Permission checks come first: the prompt and its delayed alert, an
 * unsupported desktop, and a session limitation. Then come the order of selection reads and their
 * log lines. Last are the copy fallback and paste, which briefly replace the pasteboard and
 * restore the user's contents after a delay.
 */
#include "appfixture.h"

namespace {

using Outcome = SelectionRead::Outcome;

class AccessibilityManagerTest : public AccessibilityFixture
{};

TEST_F(AccessibilityManagerTest, UntrustedCheckPromptsAndShowsTheAlertHalfASecondLater)
{
    platform.trusted = false;

    EXPECT_FALSE(accessibility.checkAccessibilityPermission());
    EXPECT_EQ(platform.promptCount, 1);
    scheduler.advance(0.49);
    EXPECT_TRUE(alerts.shown.isEmpty());
    alerts.answer = 0;
    scheduler.advance(0.01);

    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("Accessibility Permission Required"));
    EXPECT_EQ(alerts.shown.at(0).informativeText,
              QStringLiteral("Lumora Prompt needs Accessibility permission to read selected text.\n\n"
                             "1. Open System Settings > Privacy & Security > Accessibility\n"
                             "2. Enable \"Lumora Prompt\"\n3. Restart the app"));
    EXPECT_EQ(alerts.shown.at(0).buttons,
              (QStringList{QStringLiteral("Open System Settings"), QStringLiteral("Later")}));
    EXPECT_EQ(workspace.openedPanes, QList<Workspace::SettingsPane>{Workspace::SettingsPane::Accessibility});
}

// The unsupported text replaces the usual instructions, and choosing the first button then opens
// no settings pane.
TEST_F(AccessibilityManagerTest, UnsupportedDesktopExplainsItselfInsteadOfSendingToSettings)
{
    platform.trusted = false;
    platform.unsupported = QStringLiteral("Wayland sessions without X11 are not supported yet.");
    alerts.answer = 0;

    accessibility.checkAccessibilityPermission();
    scheduler.advance(0.5);

    EXPECT_EQ(alerts.shown.at(0).informativeText, platform.unsupported);
    EXPECT_TRUE(workspace.openedPanes.isEmpty());
}

// A trusted check returns true and causes neither a prompt nor an alert, even a second later.
TEST_F(AccessibilityManagerTest, TrustedCheckDoesNothingElse)
{
    EXPECT_TRUE(accessibility.checkAccessibilityPermission());
    scheduler.advance(1.0);
    EXPECT_EQ(platform.promptCount, 0);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// The accessibility interface is asked first, then the focused window's own selection; the log names the path that
// served or why each missed, never the text.
// In a session where only X11 programs can be reached the program says so: in the log, and once in the alert.
TEST_F(AccessibilityManagerTest, PartlyReachableSessionSaysWhatWorks)
{
    // Two trusted checks in a session with a limitation still give one log line and one alert.
    platform.limitation = QStringLiteral("This is a Wayland session: only X11 programs can be reached.");
    CapturedLog limitationLog;

    EXPECT_TRUE(accessibility.checkAccessibilityPermission());
    EXPECT_TRUE(accessibility.checkAccessibilityPermission());
    scheduler.advance(1.0);

    EXPECT_EQ(limitationLog.count(u"only X11 programs"), 1);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("Limited Accessibility in This Session"));
    EXPECT_EQ(alerts.shown.at(0).informativeText, platform.limitation);
    EXPECT_EQ(alerts.shown.at(0).buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(platform.promptCount, 0);
    EXPECT_TRUE(workspace.openedPanes.isEmpty());

    // Without trust the usual instructions come first, the limitation after them.
    platform.trusted = false;
    // The untrusted alert now shows the usual instructions, a blank line, then the limitation.
    EXPECT_FALSE(accessibility.checkAccessibilityPermission());
    scheduler.advance(0.5);
    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_TRUE(alerts.shown.at(1).informativeText.startsWith(QStringLiteral("Lumora Prompt needs Accessibility")));
    EXPECT_TRUE(alerts.shown.at(1).informativeText.endsWith(QStringLiteral("\n\n") + platform.limitation));
}

// The element read is used only when it gives non-empty text. Empty text or a miss falls through
// to the window's own selection. Window misses are logged without the manager prefix, and an empty
// window selection logs nothing more. Without trust, nothing is read.
TEST_F(AccessibilityManagerTest, SelectionPathsInOrder)
{
    const SelectionRead elementMiss{Outcome::NoFocusedElement, {}, QStringLiteral("no focused element")};
    struct Row
    {
        const char *name;
        bool trusted;
        SelectionRead element;
        SelectionRead window;
        std::optional<QString> expected;
        QStringList log;
    };
    const QList<Row> rows = {
        {"accessibility interface serves",
         true,
         {Outcome::Text, QStringLiteral("secret of the element"), {}},
         {Outcome::Text, QStringLiteral("secret of the window"), {}},
         QStringLiteral("secret of the element"),
         {QStringLiteral("[AccessibilityManager] Selection read through the accessibility interface")}},
        {"focused element without a selection, window selection serves",
         true,
         {Outcome::Text, QString(), {}},
         {Outcome::Text, QStringLiteral("secret of the window"), {}},
         QStringLiteral("secret of the window"),
         {QStringLiteral("[AccessibilityManager] Accessibility interface: no selected text"),
          QStringLiteral("[AccessibilityManager] Selection read from the focused window's own selection")}},
        {"selection of another program",
         true,
         elementMiss,
         {Outcome::NoFocusedElement, {}, QStringLiteral("selection owned by another program")},
         std::nullopt,
         {QStringLiteral("[AccessibilityManager] Accessibility interface: no focused element"),
          QStringLiteral("Could not get focused element: selection owned by another program")}},
        {"silent owner",
         true,
         elementMiss,
         {Outcome::NoSelectedText, {}, QStringLiteral("timed out")},
         std::nullopt,
         {QStringLiteral("[AccessibilityManager] Accessibility interface: no focused element"),
          QStringLiteral("Could not get selected text: timed out")}},
        {"empty window selection",
         true,
         elementMiss,
         {Outcome::Text, QString(), {}},
         std::nullopt,
         {QStringLiteral("[AccessibilityManager] Accessibility interface: no focused element")}},
        {"untrusted",
         false,
         {Outcome::Text, QStringLiteral("x"), {}},
         {Outcome::Text, QStringLiteral("x"), {}},
         std::nullopt,
         {QStringLiteral("No accessibility permission")}},
    };
    // A fresh log per row, so each row sees only its own lines.
    for (const Row &row : rows) {
        CapturedLog rowLog;
        platform.trusted = row.trusted;
        platform.elementSelection = row.element;
        platform.selection = row.window;
        EXPECT_EQ(runTask(accessibility.getSelectedText()), row.expected) << row.name;
        EXPECT_EQ(rowLog.lines(), row.log) << row.name;
        // Every row's text contains "secret", so any leak of the selection into the log is caught.
        EXPECT_FALSE(rowLog.contains(u"secret")) << row.name << ": the selected text reached the log";
    }
}

// The two ways of reading are asked at once, so a miss of the first costs no extra time before the second answers.
TEST_F(AccessibilityManagerTest, BothSelectionsAreAskedAtOnce)
{
    // Each read takes 0.5 seconds on the scheduler's clock. Asked one after the other, the result
    // would be ready only at 1.0; being ready at 0.5 shows both were asked together.
    platform.answerClock = &scheduler;
    platform.elementAnswerSeconds = 0.5;
    platform.windowAnswerSeconds = 0.5;
    platform.elementSelection = {Outcome::NoFocusedElement, {}, QStringLiteral("no focused element")};
    platform.selection = {Outcome::Text, QStringLiteral("selected"), {}};

    QCoro::Task<std::optional<QString>> reading = accessibility.getSelectedText();
    scheduler.advance(0.5);

    ASSERT_TRUE(reading.isReady());
    EXPECT_EQ(runTask(std::move(reading)), QStringLiteral("selected"));
}

TEST_F(AccessibilityManagerTest, CopyFallbackSaysItServed)
{
    selectionInTarget = "teh quick brown fox";
    CapturedLog copyLog;

    EXPECT_EQ(viaClipboard(), QStringLiteral("teh quick brown fox"));

    // Exactly one line, naming the path that served and not the text.
    EXPECT_EQ(copyLog.lines(),
              QStringList{QStringLiteral("[AccessibilityManager] Selection read through the copy fallback")});
}

// Terminals interrupt on Ctrl+C and do not paste on Ctrl+V. xterm and URxvt have no copy key at all (their selection
// is the published one, read before) and paste the published selection on Shift+Insert, so the improved text is
// published too.
TEST_F(AccessibilityManagerTest, CopyAndPasteKeysFollowTheFocusedProgram)
{
    using Kind = FocusedProgramKind;
    // Ordinary programs copy and paste with Ctrl; terminals need Ctrl+Shift.
    const quint64 ctrl = KeyboardEvents::commandMask;
    const quint64 ctrlShift = KeyboardEvents::commandMask | KeyboardEvents::shiftMask;
    struct Row
    {
        const char *name;
        Kind kind;
        std::optional<QString> copied;
        QList<int> keys;
        QList<quint64> modifiers;
        QStringList published;
    };
    // The program that pastes its selection gets no copy key, so the fallback returns nothing. It
    // gets Shift+Insert instead, and the improved text is published as well as placed on the
    // pasteboard.
    const QList<Row> rows = {
        {"ordinary",
         Kind::Ordinary,
         QStringLiteral("draft"),
         {KeyboardEvents::copyKey, KeyboardEvents::pasteKey},
         {ctrl, ctrl},
         {}},
        {"terminal",
         Kind::Terminal,
         QStringLiteral("draft"),
         {KeyboardEvents::copyKey, KeyboardEvents::pasteKey},
         {ctrlShift, ctrlShift},
         {}},
        {"terminal pasting the selection",
         Kind::TerminalPastingSelection,
         std::nullopt,
         {KeyboardEvents::insertKey},
         {KeyboardEvents::shiftMask},
         {QStringLiteral("improved")}},
    };
    // Recorded keys, modifiers and published text are cleared per row, so each row is compared
    // alone.
    for (const Row &row : rows) {
        platform.programKind = row.kind;
        platform.published.clear();
        keyboard.posted.clear();
        keyboard.postedModifiers.clear();
        selectionInTarget = "draft";

        EXPECT_EQ(viaClipboard(), row.copied) << row.name;
        EXPECT_TRUE(runTask(accessibility.replaceSelectedText(QStringLiteral("improved")))) << row.name;

        EXPECT_EQ(keyboard.posted, row.keys) << row.name;
        EXPECT_EQ(keyboard.postedModifiers, row.modifiers) << row.name;
        EXPECT_EQ(platform.published, row.published) << row.name;
        EXPECT_EQ(pasteboard.string(), QStringLiteral("improved")) << row.name;
        // Lets the delayed restore of this row finish before the next row writes to the
        // pasteboard.
        scheduler.advance(1.0);
    }
}

TEST_F(AccessibilityManagerTest, CopyFallbackReturnsTheCopyAndRestoresEverythingTheUserHad)
{
    pasteboard.externalWrite(richContents());
    selectionInTarget = "teh quick brown fox";

    EXPECT_EQ(viaClipboard(), QStringLiteral("teh quick brown fox"));
    EXPECT_EQ(keyboard.posted, QList<int>{KeyboardEvents::copyKey});
    // At 0.49 seconds the pasteboard still holds the copied text. At 0.5 seconds the user's rich
    // contents are back in full.
    scheduler.advance(0.49);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("teh quick brown fox"));
    scheduler.advance(0.01);

    EXPECT_EQ(pasteboard.contents(), richContents());
}

TEST_F(AccessibilityManagerTest, CopyFallbackWithNothingSelected)
{
    pasteboard.externalWrite(textContents("earlier"));

    // With nothing selected the fallback returns nothing and leaves the pasteboard empty until the
    // restore at 0.5 seconds. An explicitly empty selection behaves the same.
    EXPECT_EQ(viaClipboard(), std::nullopt);
    EXPECT_EQ(pasteboard.contents(), PasteboardContents{});
    scheduler.advance(0.5);
    EXPECT_EQ(pasteboard.contents(), textContents("earlier"));

    selectionInTarget = "";
    EXPECT_EQ(viaClipboard(), std::nullopt);
    scheduler.advance(0.5);
    EXPECT_EQ(pasteboard.contents(), textContents("earlier"));
}

TEST_F(AccessibilityManagerTest, PasteLeavesATransientEntryAndPutsTheUsersContentsBack)
{
    pasteboard.externalWrite(richContents());

    EXPECT_TRUE(runTask(accessibility.replaceSelectedText(QStringLiteral("The quick brown fox"))));

    EXPECT_EQ(keyboard.posted, QList<int>{KeyboardEvents::pasteKey});
    EXPECT_EQ(pasteboard.string(), QStringLiteral("The quick brown fox"));
    // The paste's write is marked transient, and its restore comes after 0.3 seconds, sooner than
    // the copy fallback's 0.5.
    EXPECT_TRUE(pasteboard.lastWriteWasTransient);
    scheduler.advance(0.3);
    EXPECT_EQ(pasteboard.contents(), richContents());
}

TEST_F(AccessibilityManagerTest, EmptyClipboardIsEmptyAgainAfterAPaste)
{
    runTask(accessibility.replaceSelectedText(QStringLiteral("improved")));
    scheduler.advance(0.3);

    // An empty pasteboard is restored as empty, not left holding the improved text.
    EXPECT_EQ(pasteboard.contents(), PasteboardContents{});
}

TEST_F(AccessibilityManagerTest, OverlappingRunsEndWithWhatTheUserHadBeforeTheFirst)
{
    pasteboard.externalWrite(richContents());
    selectionInTarget = "draft";

    viaClipboard();
    runTask(accessibility.replaceSelectedText(QStringLiteral("first improved")));
    scheduler.advance(0.1);
    viaClipboard();
    runTask(accessibility.replaceSelectedText(QStringLiteral("second improved")));
    // At 0.35 seconds the first paste's 0.3-second delay has passed, yet the contents are not back
    // while the second run is still pending. By 1.35 seconds they equal what was saved before the
    // first run.
    scheduler.advance(0.25);
    EXPECT_NE(pasteboard.contents(), richContents());
    scheduler.advance(1.0);

    EXPECT_EQ(pasteboard.contents(), richContents());
}

TEST_F(AccessibilityManagerTest, WhatSomeoneElseCopiesMeanwhileIsNeverOverwritten)
{
    pasteboard.externalWrite(textContents("user's first copy"));
    runTask(accessibility.replaceSelectedText(QStringLiteral("improved")));
    // A write by someone else after the paste means the restore must leave the pasteboard alone.
    pasteboard.externalWrite(textContents("user's new copy"));

    scheduler.advance(0.3);
    EXPECT_EQ(pasteboard.contents(), textContents("user's new copy"));

    // The next run saves the new copy and puts it back.
    runTask(accessibility.replaceSelectedText(QStringLiteral("improved again")));
    scheduler.advance(0.3);
    EXPECT_EQ(pasteboard.contents(), textContents("user's new copy"));
}

TEST_F(AccessibilityManagerTest, PasteThatCannotBePostedReportsFailure)
{
    // When the keyboard cannot post events, the replacement reports failure.
    keyboard.canPost = false;
    EXPECT_FALSE(runTask(accessibility.replaceSelectedText(QStringLiteral("improved"))));
}

} // namespace
