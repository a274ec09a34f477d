/*
 * Tests that the hotkey manager declares its two shortcuts, waits before acting on each press, and
 * lets both actions run only for a signed-in user. A press on the shortcuts object, a call to
 * trigger, and triggerAtStart all reach the same actions. The improve action waits a tenth of a
 * second and then runs the improve flow. The voice action calls whatever callback was last set, on
 * a later turn of the scheduler. Signed out, either shortcut shows a sign-in alert once the
 * scheduler moves on, and answering its first button opens the settings window.
 */
#include "app/hotkeymanager.h"
#include "app/shellactions.h"
#include "appfixture.h"

namespace {

// Counts settings-window requests, so a test can tell whether the sign-in alert's answer led to
// the settings window.
class RecordingShell : public ShellActions
{
public:
    void showSettingsWindow() override { ++settingsShown; }
    int settingsShown = 0;
};

class HotKeyManagerTest : public ImproveFlowFixture
{
protected:
    HotKeyManagerTest()
    {
        // The selection is readable directly, so an improve run sends no copy keystroke and the
        // only keystrokes left to check are pastes.
        platform.selection = {SelectionRead::Outcome::Text, QStringLiteral("draft"), {}};
        // The callback must be set before setupHotKeys: registration declares the voice shortcut
        // only when an action exists for it, as the registration test below shows.
        hotkeys.setOnVoiceHotkeyPressed([this] { ++voiceStarts; });
        hotkeys.setupHotKeys();
    }

    // Declared before hotkeys because members are built in declaration order and hotkeys holds
    // shortcuts and shell from its first moment; state, flow, alerts and scheduler come from the
    // base fixture and are built earlier still.
    FakeGlobalShortcuts shortcuts;
    RecordingShell shell;
    HotKeyManager hotkeys{shortcuts, state, flow, alerts, shell, scheduler};
    int voiceStarts = 0;
};

TEST_F(HotKeyManagerTest, DeclaresBothShortcutsWithTheirDefaults)
{
    // Both combinations share the modifier mask 0x120000 and differ only in the key, 34 for
    // improve and 32 for voice.
    EXPECT_EQ(shortcuts.combination(HotKeyManager::improveText), (KeyCombination{34, 0x120000}));
    EXPECT_EQ(shortcuts.combination(HotKeyManager::voiceInput), (KeyCombination{32, 0x120000}));
}

TEST_F(HotKeyManagerTest, SignedOutShortcutsOnlyOfferToSignIn)
{
    // Alerts seen before the current press; each press must add none until the scheduler advances,
    // and the final count shows exactly one per press.
    qsizetype alertsBefore = 0;
    for (const QString &name : {HotKeyManager::improveText, HotKeyManager::voiceInput}) {
        shortcuts.press(name);
        EXPECT_EQ(alerts.shown.size(), alertsBefore);
        // A full second is far past the tenth-of-a-second start delay, so this press's deferred
        // sign-in offer has appeared before the next iteration.
        scheduler.advance(1.0);
        alertsBefore = alerts.shown.size();
    }

    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("Authentication Required"));
    EXPECT_EQ(alerts.shown.at(0).informativeText, QStringLiteral("Please sign in to use Lumora Prompt."));
    EXPECT_EQ(alerts.shown.at(0).buttons, (QStringList{QStringLiteral("Sign In"), QStringLiteral("Cancel")}));
    // Signed out, nothing reaches the keyboard, the server, the voice callback or the settings
    // window, and with the alert's default answer sign-in is not chosen.
    EXPECT_TRUE(keyboard.posted.isEmpty());
    EXPECT_TRUE(transport.requests().isEmpty());
    EXPECT_EQ(voiceStarts, 0);
    EXPECT_EQ(shell.settingsShown, 0);
    // Both presses are still logged even though neither action runs.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Improve text hotkey triggered!"),
                                        QStringLiteral("Voice input hotkey triggered!")}));
}

TEST_F(HotKeyManagerTest, SignInChoiceOpensTheSettingsWindow)
{
    // Answer 0 picks the first button, "Sign In"; runPending lets the deferred alert appear and
    // act on that answer.
    alerts.answer = 0;
    shortcuts.press(HotKeyManager::improveText);
    scheduler.runPending();

    EXPECT_EQ(shell.settingsShown, 1);
}

TEST_F(HotKeyManagerTest, ImproveStartsATenthOfASecondAfterEachPress)
{
    signIn();
    // Two replies are queued, one per run, so both runs can complete.
    transport.reply(200, R"({"original_text":"draft","improved_text":"Better draft","skill_used":"text",
                             "skill_name":"Text","tokens_used":1,"credits_remaining":9})");
    transport.reply(200, R"({"original_text":"draft","improved_text":"Better draft","skill_used":"text",
                             "skill_name":"Text","tokens_used":1,"credits_remaining":8})");

    // Two quick presses start two separate runs rather than one, because each press schedules its
    // own start.
    shortcuts.press(HotKeyManager::improveText);
    shortcuts.press(HotKeyManager::improveText);
    // At 0.09 s no request has gone out; the further 0.01 s reaches the 0.1 s mark, where both
    // runs send and paste.
    scheduler.advance(0.09);
    EXPECT_TRUE(transport.requests().isEmpty());
    scheduler.advance(0.01);

    EXPECT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(keyboard.posted, (QList<int>{KeyboardEvents::pasteKey, KeyboardEvents::pasteKey}));
}

TEST_F(HotKeyManagerTest, VoiceShortcutRunsTheActionOnALaterTurn)
{
    signIn();
    // The press does not call the callback itself; the call is queued, and runPending runs it.
    shortcuts.press(HotKeyManager::voiceInput);
    EXPECT_EQ(voiceStarts, 0);
    scheduler.runPending();
    EXPECT_EQ(voiceStarts, 1);

    // Clearing the callback after setup leaves the shortcut declared, but a later press then runs
    // nothing.
    hotkeys.setOnVoiceHotkeyPressed({});
    shortcuts.press(HotKeyManager::voiceInput);
    scheduler.runPending();
    EXPECT_EQ(voiceStarts, 1);
}

TEST_F(HotKeyManagerTest, CommandLineActionsRunWhatTheirShortcutsRun)
{
    signIn();
    transport.reply(200, R"({"original_text":"draft","improved_text":"Better draft","skill_used":"text",
                             "skill_name":"Text","tokens_used":1,"credits_remaining":9})");

    // trigger returns true when the name matches a shortcut whose action exists, and schedules
    // that action just as a press does.
    EXPECT_TRUE(hotkeys.trigger(HotKeyManager::improveText));
    EXPECT_TRUE(hotkeys.trigger(HotKeyManager::voiceInput));
    // Advancing 0.09 s runs the queued voice callback but stays short of the improve delay, so no
    // request has gone out yet.
    scheduler.advance(0.09);
    EXPECT_TRUE(transport.requests().isEmpty());
    EXPECT_EQ(voiceStarts, 1);
    // The remaining 0.01 s reaches the improve delay, and runPending lets the started run send its
    // request.
    scheduler.advance(0.01);
    scheduler.runPending();
    EXPECT_EQ(transport.requests().size(), 1);

    // Nothing runs for a name that is no shortcut, nor for the voice action before it has been set.
    hotkeys.setOnVoiceHotkeyPressed({});
    // voiceInput now has no callback, "improve" is not an exact shortcut name, and the empty name
    // matches none.
    for (const QString &name : {HotKeyManager::voiceInput, QStringLiteral("improve"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(hotkeys.trigger(name));
    }
    // A full second confirms that none of the refused calls scheduled anything for later.
    scheduler.advance(1.0);
    EXPECT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(voiceStarts, 1);
}

// An action asked for when the program starts runs once: when the restored user arrives, or else at the end of the
// wait, where it offers to sign in like a shortcut pressed while signed out.
TEST_F(HotKeyManagerTest, ActionAskedForAtStartWaitsForTheRestoredUserOnce)
{
    // signInAfter is nullopt when nobody signs in, 0.0 when the user is signed in before the
    // request, and otherwise the seconds after it; voiceStarts and alerts are the expected counts.
    struct Row
    {
        const char *name;
        std::optional<double> signInAfter;
        int voiceStarts;
        qsizetype alerts;
    };
    // The second row counts on 1.5 s falling within startSignInWait; the last signs in one second
    // after the wait has ended, which has the same result as nobody signing in.
    const Row rows[] = {
        {"signed in already", 0.0, 1, 0},
        {"user arrives during the wait", 1.5, 1, 0},
        {"nobody signs in", std::nullopt, 0, 1},
        {"user arrives after the wait", HotKeyManager::startSignInWait + 1.0, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own state, shortcuts, alerts, shell and manager so its counts start at
        // zero, while flow and scheduler are shared; setupHotKeys is never called, and
        // triggerAtStart works without it.
        AppState rowState{scheduler};
        FakeGlobalShortcuts rowShortcuts;
        FakeAlerts rowAlerts;
        RecordingShell rowShell;
        HotKeyManager rowHotkeys{rowShortcuts, rowState, flow, rowAlerts, rowShell, scheduler};
        int starts = 0;
        rowHotkeys.setOnVoiceHotkeyPressed([&starts] { ++starts; });
        const auto signInRow = [&] {
            rowState.updateUser(User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com")});
            scheduler.runPending();
        };
        // An empty optional never equals a value and compares less than any value, so the nobody
        // row takes neither branch.
        if (row.signInAfter == 0.0) {
            signInRow();
        }

        rowHotkeys.triggerAtStart(HotKeyManager::voiceInput);
        if (row.signInAfter > 0.0) {
            scheduler.advance(*row.signInAfter);
            signInRow();
        }
        // Twice the wait, so in every row the start request has been settled, either run or turned
        // into a sign-in offer.
        scheduler.advance(HotKeyManager::startSignInWait * 2);
        // A later sign-in or sign-out does not run it again.
        rowState.resetUserState(true);
        scheduler.runPending();
        signInRow();
        scheduler.advance(HotKeyManager::startSignInWait * 2);

        EXPECT_EQ(starts, row.voiceStarts);
        EXPECT_EQ(rowAlerts.shown.size(), row.alerts);
    }
}

// Registration at start-up: only shortcuts whose action exists, and a refusal in words instead of a start-up line
// that names a shortcut which does nothing.
class HotKeyRegistration : public ImproveFlowFixture
{};

TEST_F(HotKeyRegistration, OnlyShortcutsWithAnActionAreRegisteredAndRefusalsAreSaidInWords)
{
    using Outcome = ShortcutRegistration::Outcome;
    // refusals maps a shortcut name to the outcome reported when it is registered; improveKeys is
    // the registered combination text for improve, or nullopt when improve was refused.
    struct Row
    {
        const char *name;
        bool voiceAction;
        QHash<QString, Outcome> refusals;
        QStringList declared;
        std::optional<QString> improveKeys;
        QStringList log;
    };
    // The text of the {34, 0x120000} default declared for improve.
    const QString improveKeys = QStringLiteral("key 34 mask 0x120000");
    const QList<Row> rows = {
        {"without a voice action", false, {}, {HotKeyManager::improveText}, improveKeys, {}},
        {"with a voice action", true, {}, {HotKeyManager::improveText, HotKeyManager::voiceInput}, improveKeys, {}},
        {"improve combination held elsewhere",
         false,
         {{HotKeyManager::improveText, Outcome::TakenByAnotherProgram}},
         {HotKeyManager::improveText},
         std::nullopt,
         {QStringLiteral("[HotKeyManager] key 34 mask 0x120000 cannot be used to improve the selection: another "
                         "program is using it. Choose another shortcut in the settings.")}},
        {"voice key missing from the layout",
         true,
         {{HotKeyManager::voiceInput, Outcome::KeyNotOnKeyboard}},
         {HotKeyManager::improveText, HotKeyManager::voiceInput},
         improveKeys,
         {QStringLiteral("[HotKeyManager] key 32 mask 0x120000 cannot be used to start voice input: the keyboard "
                         "layout has no such key. Choose another shortcut in the settings.")}},
        {"desktop registers none",
         true,
         {{HotKeyManager::improveText, Outcome::Unavailable}, {HotKeyManager::voiceInput, Outcome::Unavailable}},
         {HotKeyManager::improveText, HotKeyManager::voiceInput},
         std::nullopt,
         {QStringLiteral("[HotKeyManager] key 34 mask 0x120000 cannot be used to improve the selection: this desktop "
                         "does not let programs register shortcuts. Bind it to \"lumora-prompt --improve\" in the "
                         "desktop's keyboard settings; the Shortcuts tab shows how."),
          QStringLiteral("[HotKeyManager] key 32 mask 0x120000 cannot be used to start voice input: this desktop does "
                         "not let programs register shortcuts. Bind it to \"lumora-prompt --voice\" in the desktop's "
                         "keyboard settings; the Shortcuts tab shows how.")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Captured per row, so each row sees only the lines its own setup writes.
        CapturedLog rowLog;
        FakeGlobalShortcuts shortcuts;
        // Set before setupHotKeys, since registration meets the refusals then.
        shortcuts.refusals = row.refusals;
        RecordingShell shell;
        HotKeyManager hotkeys{shortcuts, state, flow, alerts, shell, scheduler};
        if (row.voiceAction) {
            hotkeys.setOnVoiceHotkeyPressed([] {});
        }

        hotkeys.setupHotKeys();

        // A refused shortcut still counts as declared; only a missing voice action removes a name.
        // Both sides are sorted because declaration order is not part of the check.
        QStringList declared = shortcuts.actions.keys();
        declared.sort();
        QStringList expected = row.declared;
        expected.sort();
        EXPECT_EQ(declared, expected);
        // nullopt once improve itself was refused; a refusal of the voice key alone leaves
        // improve's text in place.
        EXPECT_EQ(hotkeys.registeredCombinationText(HotKeyManager::improveText), row.improveKeys);
        EXPECT_EQ(rowLog.lines(), row.log);
    }
}

} // namespace
