// The settings tabs' rules without QML: the instructions counter and save, the general preferences that act (start
// at login, the default skill, notifications) and the shortcut recorder.
#include "app/generalpreferences.h"
#include "app/hotkeymanager.h"
#include "qtprinters.h"
#include "settingswindowrig.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The profile the fake server answers a save with. Its instructions read "Be brief", trimmed,
// while the save sends "  Be brief  ", so the stored user shows that the server's answer was kept
// rather than the text that was sent.
const QByteArray savedProfile = R"({"id":"u1","email":"ada@example.com","full_name":"Ada",
    "user_instructions":"Be brief"})";

// Each test gets a fresh rig. It holds the fake transport, the manual scheduler, the app state,
// the defaults store and the settings models built on them, all reached through protected members.
class SettingsModelsTest : public ::testing::Test, protected SettingsWindowRig
{
protected:
    // Puts a user into the app state, with no instructions when given nullopt. runPending then
    // runs the reactions queued by the change, because the manual scheduler runs queued work only
    // when asked.
    void signIn(std::optional<QString> instructions)
    {
        appState.updateUser(User{.id = QStringLiteral("u1"),
                                 .email = QStringLiteral("ada@example.com"),
                                 .userInstructions = std::move(instructions)});
        scheduler.runPending();
    }

    // Parses the body of the newest request the fake transport recorded. It needs at least one
    // request to have been sent, since constLast on an empty list is not valid.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(transport.requests().constLast().body).object(); }
};

// Counts go by characters as the user sees them, not by UTF-16 code units. The limit is 2000 and
// includes 2000 itself.
TEST_F(SettingsModelsTest, InstructionsAreCountedAsUsersSeeCharacters)
{
    struct Row
    {
        QString text;
        int count;
        bool canSave;
    };
    // The family emoji takes 8 code units (three surrogate pairs and two zero-width joiners) yet
    // counts as 1. The last row has 1999 + 2 = 2001 code units but 2000 characters, so it can
    // still be saved.
    const QList<Row> rows = {
        {QString(), 0, true},
        {QStringLiteral("e\u0301"), 1, true},                                    // e and a combining accent
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1, true}, // one family emoji
        {QString(2000, u'x'), 2000, true},
        {QString(2001, u'x'), 2001, false},
        {QString(1999, u'x') + QStringLiteral("e\u0301"), 2000, true}, // 2001 code units, 2000 characters
    };
    // Every row replaces the whole text, so no row depends on the one before it. The code unit
    // size in each failure message tells the rows apart.
    for (const Row &row : rows) {
        instructions.setInstructions(row.text);
        EXPECT_EQ(instructions.count(), row.count) << row.text.size();
        EXPECT_EQ(instructions.canSave(), row.canSave) << row.text.size();
        // isOverLimit is the exact opposite of canSave only because nothing is saving here. During
        // a save canSave is false even when the text is within the limit.
        EXPECT_EQ(instructions.isOverLimit(), !row.canSave);
        // The counter is the character count over the fixed limit, for example "2001/2000" for the
        // row that is over the limit.
        EXPECT_EQ(instructions.counterText(), QStringLiteral("%1/2000").arg(row.count));
    }
}

TEST_F(SettingsModelsTest, InstructionsSaveSendsTheTextAsTypedAndKeepsTheUserInStep)
{
    signIn(QStringLiteral("Old"));
    // tabShown loads the field from the signed-in user's instructions, so the edit starts from
    // "Old".
    instructions.tabShown();
    EXPECT_EQ(instructions.instructions(), QStringLiteral("Old"));

    instructions.setInstructions(QStringLiteral("  Be brief  "));
    bool savingWhileSent = false;
    // The hook runs when the request is sent, before runPending delivers the reply. It therefore
    // sees the model in the middle of a save, with saving on and saving refused, so a second press
    // cannot send a second request.
    transport.onNextSend([&] { savingWhileSent = instructions.isSaving() && !instructions.canSave(); });
    // The reply is queued before save so the fake has an answer ready. It is delivered only when
    // runPending runs.
    transport.reply(200, savedProfile);
    instructions.save();
    scheduler.runPending();

    EXPECT_TRUE(savingWhileSent) << "one save at a time";
    EXPECT_EQ(transport.requests().constLast().method, QByteArray("PATCH"));
    EXPECT_EQ(lastBody(), QJsonObject({{QStringLiteral("user_instructions"), QStringLiteral("  Be brief  ")}}))
        << "no name, the text untrimmed";
    EXPECT_EQ(instructions.saveMessage(), QStringLiteral("Saved successfully"));
    EXPECT_FALSE(instructions.saveFailed());
    EXPECT_EQ(appState.user()->userInstructions, std::optional<QString>(QStringLiteral("Be brief")))
        << "the answer's instructions are stored";

    // clear empties the field locally. It sends no request, as the count check below confirms, and
    // leaves the last save message in place.
    instructions.clear();
    EXPECT_EQ(instructions.instructions(), QString());
    EXPECT_EQ(instructions.saveMessage(), QStringLiteral("Saved successfully")) << "clearing keeps the message";
    // The request count is taken before the second save so that exactly one new request can be
    // required.
    const qsizetype sent = transport.requests().size();
    transport.reply(200, savedProfile);
    instructions.save();
    scheduler.runPending();
    ASSERT_EQ(transport.requests().size(), sent + 1) << "clear sent nothing; the save did";
    EXPECT_EQ(lastBody(), QJsonObject({{QStringLiteral("user_instructions"), QString()}}))
        << "an empty text is sent as an empty string";

    // The stored user still holds "Be brief" from the last reply. tabShown therefore throws away
    // the cleared, unsaved field and shows the stored text.
    instructions.clear();
    instructions.tabShown();
    EXPECT_EQ(instructions.instructions(), QStringLiteral("Be brief")) << "an unsaved edit is replaced";
}

TEST_F(SettingsModelsTest, AFailedSaveSaysWhyAndKeepsTheText)
{
    signIn(QStringLiteral("Old"));
    instructions.setInstructions(QStringLiteral("New"));
    // Only the "Error: " prefix of the message is checked, not how the body's detail is worded.
    transport.reply(402, R"({"detail":"No credits"})");
    instructions.save();
    scheduler.runPending();

    EXPECT_TRUE(instructions.saveMessage().startsWith(QStringLiteral("Error: ")))
        << instructions.saveMessage().toStdString();
    EXPECT_TRUE(instructions.saveFailed());
    // After a failure the model leaves the saving state and allows saving again. The edited text
    // stays in the field, and the user's stored instructions are not touched.
    EXPECT_FALSE(instructions.isSaving());
    EXPECT_TRUE(instructions.canSave());
    EXPECT_EQ(instructions.instructions(), QStringLiteral("New"));
    EXPECT_EQ(appState.user()->userInstructions, std::optional<QString>(QStringLiteral("Old")));
}

TEST_F(SettingsModelsTest, LaunchAtLoginShowsWhatIsInEffect)
{
    // The switch reads back what the fake login entry actually holds, not the value that was asked
    // for.
    general.setLaunchAtLogin(true);
    EXPECT_TRUE(launchAtLogin.enabled);
    EXPECT_TRUE(general.launchAtLogin());
    EXPECT_EQ(general.launchAtLoginProblem(), QString());

    // With works false, changes to the fake fail. The request to turn the entry off leaves it
    // enabled, so the switch stays on and a problem text appears.
    launchAtLogin.works = false;
    general.setLaunchAtLogin(false);
    EXPECT_TRUE(general.launchAtLogin()) << "the entry is still there";
    EXPECT_FALSE(general.launchAtLoginProblem().isEmpty());

    launchAtLogin.works = true;
    // Changing the fake directly stands for a change made outside the program. tabShown reads the
    // entry again, so the switch follows it.
    launchAtLogin.enabled = false; // removed with another tool
    general.tabShown();
    EXPECT_FALSE(general.launchAtLogin());
}

// The account's skills as the backend lists them: its three system skills and one of the user's own.
const QByteArray listedSkills = R"({"skills":[
    {"id":"s1","name":"Text Improvement","slug":"text-improvement","description":"","category":"text",
     "is_active":true,"is_system":true},
    {"id":"s2","name":"Video Prompt","slug":"video-prompt","description":"","category":"video",
     "is_active":true,"is_system":true},
    {"id":"s3","name":"Image Prompt","slug":"image-prompt","description":"","category":"image",
     "is_active":true,"is_system":true},
    {"id":"c1","name":"Haiku Writer","slug":"haiku-writer","description":"","category":"text",
     "is_active":true,"is_system":false}],"total":4,"system_count":3,"user_count":1})";

// Collects the picker's entry titles in order, so a whole list can be compared in one assertion.
QStringList titlesOf(const PickerChoices &choices)
{
    QStringList titles;
    for (const PickerChoice &entry : choices.entries) {
        titles.append(entry.title);
    }
    return titles;
}

TEST_F(SettingsModelsTest, DefaultSkillIsChosenAmongTheSkillsTheAccountIsOffered)
{
    // Signed out, nothing listed yet: automatic detection and the built-in skills.
    EXPECT_EQ(titlesOf(defaultSkill.choices()),
              (QStringList{u"Auto-detect"_s, u"Text Improvement"_s, u"Video Prompt"_s, u"Image Prompt"_s}));
    // Index 0 is Auto-detect, which is shown while no default is stored.
    EXPECT_EQ(general.defaultSkillIndex(), 0);

    // The account's list: its own skill is offered too, and chosen it is stored.
    transport.reply(200, listedSkills);
    // reloadSkills sends the list request. The reply queued above arrives only when runPending
    // runs.
    skills.reloadSkills();
    scheduler.runPending();
    EXPECT_EQ(titlesOf(defaultSkill.choices()), (QStringList{u"Auto-detect"_s, u"Text Improvement"_s, u"Video Prompt"_s,
                                                             u"Image Prompt"_s, u"Haiku Writer"_s}));
    // Index 4 is Haiku Writer in the five-entry list. The preference stores that skill's slug, not
    // its title or its index.
    general.setDefaultSkillIndex(4);
    EXPECT_EQ(defaults.value(QStringLiteral("defaultSkill")).toString(), QStringLiteral("haiku-writer"));
    EXPECT_EQ(general.defaultSkillIndex(), 4);
    EXPECT_EQ(appState.selectedSkill(), QStringLiteral("auto")) << "the running choice is not changed";

    // The next sign-in starts with it.
    appState.resetUserState(false);
    // The reset starts the selection from the stored default, so the next session begins with
    // haiku-writer.
    EXPECT_EQ(appState.selectedSkill(), QStringLiteral("haiku-writer"));
}

TEST_F(SettingsModelsTest, AStoredDefaultSkillStartsUnlessTheAccountNoLongerHasIt)
{
    struct Case
    {
        const char *name;
        QString stored; // empty: nothing stored
        QString shownBeforeTheList;
        QString selectedOnceListed;
        QString shownOnceListed;
    };
    // Before the list arrives, a stored system skill already shows its title, while a user's own
    // skill or an unknown slug shows the bare slug. Once the list is in, a slug the account lacks
    // gives way to auto in the running selection, but the preference keeps it.
    const QList<Case> cases = {
        {"nothing stored", {}, QStringLiteral("Auto-detect"), QStringLiteral("auto"), QStringLiteral("Auto-detect")},
        {"a system skill", QStringLiteral("video-prompt"), QStringLiteral("Video Prompt"),
         QStringLiteral("video-prompt"), QStringLiteral("Video Prompt")},
        {"one of the user's own", QStringLiteral("haiku-writer"), QStringLiteral("haiku-writer"),
         QStringLiteral("haiku-writer"), QStringLiteral("Haiku Writer")},
        {"a deleted skill falls back to automatic detection", QStringLiteral("retired-skill"),
         QStringLiteral("retired-skill"), QStringLiteral("auto"), QStringLiteral("Auto-detect")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The program starts with this preference.
        MemoryUserDefaults preferences;
        // For the first case nothing is written at all, so the store has no such key rather than
        // an empty value.
        if (!testCase.stored.isEmpty()) {
            preferences.setValue(QStringLiteral("defaultSkill"), testCase.stored);
        }
        // Each case builds its own state, catalog and choice over its own preferences, which are
        // read when they are built. Only the scheduler, the transport and the prompts come from
        // the rig.
        AppState state{scheduler};
        SkillCatalog catalog{state, prompts};
        DefaultSkillChoice choice{preferences, state, catalog};
        // The title of the entry at currentIndex, which is what the picker displays.
        const auto shown = [&] { return choice.choices().entries.at(choice.choices().currentIndex).title; };
        // The app state starts with the stored slug exactly as stored, even a retired one.
        // Checking it against the account happens only once the list is in.
        EXPECT_EQ(state.selectedSkill(), testCase.stored.isEmpty() ? QStringLiteral("auto") : testCase.stored);
        EXPECT_EQ(shown(), testCase.shownBeforeTheList);

        // Signed in: the sign-in's reset keeps the starting skill, and the account's list decides.
        state.resetUserState(false);
        transport.reply(200, listedSkills);
        catalog.reloadSkills();
        scheduler.runPending();
        EXPECT_EQ(state.selectedSkill(), testCase.selectedOnceListed);
        EXPECT_EQ(shown(), testCase.shownOnceListed);
        // The preference is not rewritten, even when the running selection has fallen back to
        // auto.
        EXPECT_EQ(preferences.value(QStringLiteral("defaultSkill")).toString(), testCase.stored)
            << "the preference itself is kept";

        // Signing out forgets the list, not the choice that is in effect.
        catalog.clear();
        EXPECT_EQ(state.selectedSkill(), testCase.selectedOnceListed);
    }
}

TEST_F(SettingsModelsTest, NotificationsAreOnUntilTurnedOff)
{
    // With nothing stored, notifications read as on. The static overload reads the same store that
    // the model writes to.
    EXPECT_TRUE(general.showNotifications());
    general.setShowNotifications(false);
    EXPECT_FALSE(GeneralPreferences::showNotifications(defaults));
    // A settings file gives the string "true" back rather than a bool, and it must still read as
    // on.
    defaults.setValue(QStringLiteral("showNotifications"), QStringLiteral("true")); // as a settings file reads back
    EXPECT_TRUE(general.showNotifications());
}

TEST_F(SettingsModelsTest, MissingBuildValuesReadAsTheFallbacks)
{
    // Empty build values give the fallback version text "1.0" and build "1". The rig's model has
    // "0.1.0" and "42".
    GeneralSettingsModel unnamed(defaults, launchAtLogin, defaultSkill, {}, {});
    EXPECT_EQ(unnamed.versionText(), QStringLiteral("Version 1.0 (1)"));
    EXPECT_EQ(general.versionText(), QStringLiteral("Version 0.1.0 (42)"));
}

// The fake's native key n is virtual key n - 8: K is 40, so its native key is 48.
constexpr quint32 nativeK = 48;
// Qt's key code for K, which recordKey takes alongside the native key.
constexpr int qtKeyK = 0x4b;
// These are the model's own modifier flags. The stored combinations use another mask: Ctrl with
// Shift is stored as 0x120000, and Alt as 0x80000.
constexpr int ctrl = ShortcutSettingsModel::controlModifier;
constexpr int shift = ShortcutSettingsModel::shiftModifier;
constexpr int alt = ShortcutSettingsModel::altModifier;
constexpr int meta = ShortcutSettingsModel::metaModifier;

TEST_F(SettingsModelsTest, RecorderStoresAPressedCombinationAndRefusesTheRest)
{
    // The combination the shortcut holds before each row. Every refused row must leave it in
    // place.
    const KeyCombination original{34, 0x120000};
    struct Row
    {
        const char *name;
        int key;
        int modifiers;
        std::optional<KeyCombination> stored; // none: refused, the old one stays
        const char *messageStart;
    };
    const QList<Row> rows = {
        {"Ctrl+Shift+K", qtKeyK, ctrl | shift, KeyCombination{40, 0x120000}, ""},
        {"Alt+K", qtKeyK, alt, KeyCombination{40, 0x80000}, ""},
        {"K alone", qtKeyK, 0, std::nullopt, "A shortcut needs Ctrl or Alt"},
        {"Shift+K", qtKeyK, shift, std::nullopt, "A shortcut needs Ctrl or Alt"},
        {"Super+K", qtKeyK, meta | ctrl, std::nullopt, "Shortcuts with the Super key are not supported"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row puts the original combination back and starts a fresh recording, so a row that
        // stores a combination does not carry over into the next.
        shortcuts.combinations.insert(HotKeyManager::improveText, original);
        shortcutSettings.startRecording(HotKeyManager::improveText);
        // The key is taken both when a combination is stored and when one is refused. Either way
        // recording ends.
        EXPECT_TRUE(shortcutSettings.recordKey(nativeK, row.key, row.modifiers));
        EXPECT_EQ(shortcutSettings.recordingName(), QString());
        // Accepted rows store key 40, which is the native 48 less 8.
        EXPECT_EQ(shortcuts.combinations.value(HotKeyManager::improveText), row.stored.value_or(original));
        // Only the first strlen(messageStart) characters are compared, so the empty start of an
        // accepted row places no demand on the message. Super is refused even though Ctrl is held
        // as well.
        EXPECT_EQ(shortcutSettings.message().left(int(qstrlen(row.messageStart))), QString::fromUtf8(row.messageStart));
        // messageName is empty exactly for the accepted rows here, so it is set only when a
        // combination is refused.
        EXPECT_EQ(shortcutSettings.messageName().isEmpty(), row.stored.has_value());
    }
}

TEST_F(SettingsModelsTest, RecorderWaitsThroughModifiersAndEscapeCancels)
{
    shortcuts.combinations.insert(HotKeyManager::voiceInput, KeyCombination{32, 0x120000});
    shortcutSettings.startRecording(HotKeyManager::voiceInput);
    constexpr int controlKey = 0x01000021;
    // A modifier key on its own is not taken and leaves recording on, waiting for a real key.
    EXPECT_FALSE(shortcutSettings.recordKey(37, controlKey, ctrl)) << "a modifier alone is not a shortcut yet";
    EXPECT_EQ(shortcutSettings.recordingName(), HotKeyManager::voiceInput);

    // Escape is taken and ends recording with no message. The old combination stays.
    EXPECT_TRUE(shortcutSettings.recordKey(9, ShortcutSettingsModel::escapeKey, 0));
    EXPECT_EQ(shortcutSettings.recordingName(), QString());
    EXPECT_EQ(shortcutSettings.message(), QString());
    EXPECT_EQ(shortcuts.combinations.value(HotKeyManager::voiceInput), (KeyCombination{32, 0x120000}));
    // Once recording has ended, recordKey returns false and does not take the key.
    EXPECT_FALSE(shortcutSettings.recordKey(nativeK, qtKeyK, ctrl)) << "not recording: the key is left alone";
}

TEST_F(SettingsModelsTest, RecorderNamesTheConflictAndKeepsTheOldCombination)
{
    struct Row
    {
        ShortcutRegistration::Outcome outcome;
        const char *message;
    };
    const QList<Row> rows = {
        {ShortcutRegistration::Outcome::TakenByAnotherProgram,
         "key 40 mask 0x120000 is already used by the desktop or another program. The shortcut stays key 34 mask "
         "0x120000."},
        {ShortcutRegistration::Outcome::TakenByAnotherShortcut,
         "key 40 mask 0x120000 is already the Voice Recording shortcut. The shortcut stays key 34 mask 0x120000."},
    };
    for (const Row &row : rows) {
        shortcuts.combinations.insert(HotKeyManager::improveText, KeyCombination{34, 0x120000});
        // The fake refuses this shortcut's registration with the row's outcome. The message then
        // names both the attempted combination and the one that stays, as the fake's names print
        // them.
        shortcuts.refusals.insert(HotKeyManager::improveText, row.outcome);
        shortcutSettings.startRecording(HotKeyManager::improveText);
        shortcutSettings.recordKey(nativeK, qtKeyK, ctrl | shift);
        EXPECT_EQ(shortcutSettings.message(), QString::fromUtf8(row.message));
        EXPECT_EQ(shortcutSettings.messageName(), HotKeyManager::improveText);
        EXPECT_EQ(shortcuts.combinations.value(HotKeyManager::improveText), (KeyCombination{34, 0x120000}));
    }
}

TEST_F(SettingsModelsTest, CardsNameTheKnownConflictsOfTheDefaultsOnly)
{
    shortcuts.combinations.insert(HotKeyManager::improveText, HotKeyManager::improveTextDefault);
    shortcuts.combinations.insert(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault);
    // Description 0 belongs to the improve shortcut and description 1 to voice input. Each warns
    // of a known conflict while it holds its default.
    EXPECT_TRUE(shortcutSettings.descriptions().at(0).contains(QStringLiteral("developer tools")));
    EXPECT_TRUE(shortcutSettings.descriptions().at(1).contains(QStringLiteral("Unicode entry in GTK and IBus")));

    // A combination other than the default drops the warning and leaves only the plain
    // description.
    shortcuts.combinations.insert(HotKeyManager::voiceInput, KeyCombination{40, 0x120000});
    EXPECT_EQ(shortcutSettings.descriptions().at(1),
              QStringLiteral("Opens the widget and starts voice recording immediately"));
}

} // namespace
