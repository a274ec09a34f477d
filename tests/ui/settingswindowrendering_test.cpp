// The settings window drawn offscreen in the light and the dark palette, every tab in its states: the tab other
// screens ask for, the instructions empty, filled, over the limit, saved and failed, the shortcuts with their
// recorder, the general preferences with the permissions missing and granted, and the About window. Texts and
// enabled states are checked; pictures: artifacts/ui/settings-<tab>-<state>-<theme>.png.
#include "darkpalette.h"
#include "eventpump.h"
#include "platform/linux/x11/x11globalshortcuts.h"
#include "qtprinters.h"
#include "quickitems.h"
#include "settingswindowrig.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// name goes into SCOPED_TRACE and the picture's file name; palette is set application-wide before
// each view is made.
struct Theme
{
    const char *name;
    QPalette palette;
};

// Every test runs its steps once per entry, light first; the light theme is a default-constructed
// palette.
const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// The backend's answer to a save of the instructions. Its user_instructions equals the text the
// test expects to stay in the editor.
const QByteArray profileBody = R"({"id":"u1","email":"ada@example.com","full_name":"Ada",
    "user_instructions":"Answer in French"})";

// The account's skills: one of the backend's and one of the user's own.
const QByteArray accountSkills = R"({"skills":[
    {"id":"s1","name":"Text Improvement","slug":"text-improvement","description":"","category":"text",
     "is_active":true,"is_system":true},
    {"id":"c1","name":"Haiku Writer","slug":"haiku-writer","description":"","category":"text",
     "is_active":true,"is_system":false}],"total":2,"system_count":1,"user_count":1})";

// The fixture inherits the rig's objects (appState, settings, transport, scheduler and the
// others), so test bodies use them by name.
class SettingsWindowTest : public ::testing::Test, protected SettingsWindowRig
{
protected:
    // The pictures show combinations as the desktop's shortcuts name them ("Ctrl+Shift+I").
    SettingsWindowTest()
    {
        // The desktop shortcuts object below reads an INI file in a temporary folder, so the names
        // shown do not depend on the machine's own settings.
        shortcuts.keyNames = [this](KeyCombination combination) { return m_desktopNames.displayText(combination); };
    }

    // Puts the default palette back so a dark run does not carry over into the next test.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    // Sets the palette before a fresh engine is made and gives that engine the rig's objects. When
    // no properties are passed the settings model is the root's model.
    QQuickView *show(const Theme &theme, const QString &view = QStringLiteral("settings/SettingsWindow"),
                     const QVariantMap &properties = {})
    {
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        provideTo(*m_ui);
        // Provided separately from provideTo so the sway test can swap in its own model before
        // show.
        m_ui->provide("ShortcutSettings", m_shortcutSettings);
        QVariantMap initial = properties;
        if (initial.isEmpty()) {
            initial.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(&settings));
        }
        // An empty initial map gets the default model; the About test passes its own map, so no
        // model is added there.
        m_view = m_ui->view(view, initial);
        EXPECT_NE(m_view, nullptr);
        if (m_view == nullptr) {
            return nullptr;
        }
        // The window takes the QML root's size, which is what the 520 by 480 check in the first
        // test measures.
        m_view->setResizeMode(QQuickView::SizeViewToRootObject);
        m_view->show();
        // Pictures and item lookups need an exposed window; runPending then lets any work
        // scheduled while the view loaded run.
        EXPECT_TRUE(pumpEventsUntil([&] { return m_view->isExposed(); }));
        scheduler.runPending();
        return m_view;
    }

    // A missing item records a failure and returns null, and the helpers below check for null
    // instead of dereferencing it.
    QQuickItem *item(const char *name)
    {
        QQuickItem *found = findQuickItem(m_view->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char *name)
    {
        QQuickItem *found = item(name);
        return found != nullptr && found->isVisible();
    }
    // Returns an empty string for a missing item, so the comparison fails rather than crashing the
    // run.
    QString text(const char *name) { return item(name) ? item(name)->property("text").toString() : QString(); }
    bool enabled(const char *name) { return item(name) && item(name)->isEnabled(); }

    // Presses the item through its accessibility press action, the same route assistive tools use.
    // The ASSERT ends only this helper when no interface exists.
    void press(const char *name)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(accessible, nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    void saveArtifact(const QString &name, const Theme &theme)
    {
        // Long enough for the controls' short animations to end (a switch's knob moves in 120 ms).
        pumpEventsUntil([] { return false; }, 200);
        // The folder comes from a build-time macro and is created on first use.
        // "settings-account-profile" in the dark theme is saved as
        // settings-account-profile-dark.png.
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(m_view->grabWindow().save(folder + QStringLiteral("/") + name + u'-' +
                                              QString::fromLatin1(theme.name) + QStringLiteral(".png")));
    }

    // The model changes at once. The 20 ms pump, whose predicate never holds, gives the QML pages
    // time to follow.
    void selectTab(SettingsViewModel::Tab tab)
    {
        settings.setSelectedTab(tab);
        pumpEventsUntil([] { return false; }, 20);
    }

    // The 100 credits are what the account tab's credits label is checked against.
    void signIn(std::optional<QString> instructions)
    {
        appState.updateUser(User{.id = QStringLiteral("u1"),
                                 .email = QStringLiteral("ada@example.com"),
                                 .fullName = QStringLiteral("Ada"),
                                 .userInstructions = std::move(instructions)});
        appState.updateCredits(100);
        scheduler.runPending();
    }

    // Each loop iteration ends with m_ui.reset(), and the next show builds a new engine and view.
    std::unique_ptr<UiEngine> m_ui;
    QQuickView *m_view = nullptr;
    // The Shortcuts tab's model: the rig's, where the program registers its shortcuts itself.
    ShortcutSettingsModel *m_shortcutSettings = &shortcutSettings;

private:
    // Declared before m_desktopNames because that member's initializer asks this folder for a file
    // path, and members are built in declaration order.
    QTemporaryDir m_settingsDirectory;
    X11GlobalShortcuts m_desktopNames{
        nullptr, std::make_unique<QSettings>(m_settingsDirectory.filePath(QStringLiteral("shortcuts.ini")),
                                             QSettings::IniFormat)};
};

TEST_F(SettingsWindowTest, ShowsTheRequestedTabAndSwitchesOnAPress)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // The pending tab is set before show. After show the model has selected it and the pending
        // value is gone, so showing the window consumes it.
        appState.setPendingSettingsTab(SettingsViewModel::Shortcuts);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_EQ(m_view->size(), QSize(520, 480));
        EXPECT_EQ(settings.selectedTab(), SettingsViewModel::Shortcuts);
        EXPECT_EQ(appState.pendingSettingsTab(), std::nullopt);
        EXPECT_TRUE(shown("pageShortcuts"));
        EXPECT_FALSE(shown("pageAccount"));
        for (const char *tab : {"tabAccount", "tabInstructions", "tabShortcuts", "tabGeneral"}) {
            EXPECT_TRUE(shown(tab)) << tab;
        }
        // The model's tab changes in the press itself; the page's visibility needs events, hence
        // the wait.
        press("tabGeneral");
        EXPECT_EQ(settings.selectedTab(), SettingsViewModel::General);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("pageGeneral"); }));
        m_ui.reset();
    }
}

TEST_F(SettingsWindowTest, AccountTabSignedOutOffersTheSignInForms)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        selectTab(SettingsViewModel::Account);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_TRUE(shown("signedOutForms"));
        saveArtifact(QStringLiteral("settings-account-signed-out"), theme);
        m_ui.reset();
    }
}

TEST_F(SettingsWindowTest, AccountTabSignedInShowsTheProfileAndThePasswordForms)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        selectTab(SettingsViewModel::Account);
        // A user with no instructions, since this test looks only at the account tab.
        signIn(std::nullopt);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_TRUE(shown("accountProfile"));
        EXPECT_FALSE(shown("signedOutForms"));
        EXPECT_EQ(text("accountName"), QStringLiteral("Ada"));
        EXPECT_EQ(text("accountEmail"), QStringLiteral("ada@example.com"));
        EXPECT_EQ(text("accountCredits"), QStringLiteral("100"));
        saveArtifact(QStringLiteral("settings-account-profile"), theme);

        // The button press opens the name editor; the model's cancelEditingName afterwards returns
        // the tab to the profile before the password step.
        press("editName");
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("nameField"); }));
        saveArtifact(QStringLiteral("settings-account-editing-name"), theme);
        account.cancelEditingName();

        press("changePassword");
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("accountPassword"); }));
        EXPECT_EQ(text("passwordTitle"), QStringLiteral("Change Password"));
        // With both password fields empty the update button stays disabled. Five matching
        // characters still keep it disabled, while six enable it in recovery mode below.
        EXPECT_FALSE(enabled("updatePassword"));
        account.setNewPassword(QStringLiteral("12345"));
        account.setConfirmPassword(QStringLiteral("12345"));
        EXPECT_FALSE(enabled("updatePassword")) << "five characters are too few";
        saveArtifact(QStringLiteral("settings-account-change-password"), theme);
        account.cancelChangePassword();

        // In recovery mode the form is titled "Set New Password" and hides its cancel button.
        appState.enterPasswordRecovery();
        scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] { return text("passwordTitle") == QStringLiteral("Set New Password"); }));
        EXPECT_FALSE(shown("cancelPassword"));
        account.setNewPassword(QStringLiteral("123456"));
        account.setConfirmPassword(QStringLiteral("123456"));
        EXPECT_TRUE(pumpEventsUntil([&] { return enabled("updatePassword"); }));
        saveArtifact(QStringLiteral("settings-account-set-new-password"), theme);
        // Recovery is left, the form is closed and the user signed out, in that order, so the next
        // theme starts from the same state as the first.
        appState.exitPasswordRecovery();
        account.cancelChangePassword();
        appState.resetUserState(true);
        m_ui.reset();
    }
}

TEST_F(SettingsWindowTest, InstructionsCountSaveAndSayHowTheSaveWent)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // Signs out at the start because the previous theme's iteration ended signed in.
        appState.resetUserState(true);
        selectTab(SettingsViewModel::Instructions);
        ASSERT_NE(show(theme), nullptr);
        // An empty editor counts as "0/2000". Clear is disabled, but save stays enabled with no
        // text.
        EXPECT_EQ(text("counter"), QStringLiteral("0/2000"));
        EXPECT_FALSE(enabled("clear"));
        EXPECT_TRUE(enabled("save"));
        saveArtifact(QStringLiteral("settings-instructions-empty"), theme);

        signIn(QStringLiteral("Answer in French"));
        // Switching to General and back makes the tab reload the editor from the signed-in user.
        selectTab(SettingsViewModel::General);
        selectTab(SettingsViewModel::Instructions);
        EXPECT_EQ(text("editor"), QStringLiteral("Answer in French")) << "reloaded when the tab is shown";
        // "Answer in French" is 16 characters long, hence "16/2000".
        EXPECT_EQ(text("counter"), QStringLiteral("16/2000"));
        EXPECT_TRUE(enabled("clear"));
        // The reply is queued before the press, so the save request finds it; runPending lets the
        // save finish.
        transport.reply(200, profileBody);
        press("save");
        scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("saveMessage"); }));
        EXPECT_EQ(text("saveMessageText"), QStringLiteral("Saved successfully"));
        saveArtifact(QStringLiteral("settings-instructions-saved"), theme);

        // A 500 answer makes the message start with "Error: ", and the editor keeps the typed
        // text.
        transport.reply(500, R"({"detail":"Database unavailable"})");
        press("save");
        scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] { return text("saveMessageText").startsWith(QStringLiteral("Error: ")); }));
        EXPECT_EQ(text("editor"), QStringLiteral("Answer in French")) << "the typed text stays";
        saveArtifact(QStringLiteral("settings-instructions-failed"), theme);

        // 2001 characters are one over the limit. The counter reads "2001/2000" and save is
        // disabled.
        instructions.setInstructions(QString(2001, u'x'));
        EXPECT_TRUE(pumpEventsUntil([&] { return text("counter") == QStringLiteral("2001/2000"); }));
        EXPECT_FALSE(enabled("save"));
        saveArtifact(QStringLiteral("settings-instructions-over-limit"), theme);
        m_ui.reset();
    }
}

TEST_F(SettingsWindowTest, ShortcutsShowTheirCombinationsAndTheRecorder)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // With the desktop names from the constructor, the first combination is shown as
        // "Ctrl+Shift+I".
        shortcuts.combinations.insert(QStringLiteral("improveText"), KeyCombination{34, 0x120000});
        shortcuts.combinations.insert(QStringLiteral("voiceInput"), KeyCombination{32, 0x120000});
        selectTab(SettingsViewModel::Shortcuts);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_TRUE(text("description-improveText").contains(QStringLiteral("developer tools")));
        EXPECT_TRUE(text("description-voiceInput").contains(QStringLiteral("Unicode entry")));
        EXPECT_EQ(text("recorder-improveText"), QStringLiteral("Ctrl+Shift+I"));
        saveArtifact(QStringLiteral("settings-shortcuts"), theme);

        // Pressing a recorder puts it into recording, and its text changes to the prompt.
        press("recorder-improveText");
        EXPECT_TRUE(pumpEventsUntil([&] { return text("recorder-improveText") == QStringLiteral("Type shortcut…"); }));
        saveArtifact(QStringLiteral("settings-shortcuts-recording"), theme);

        // The model refuses this key, and a message under the recorder names the modifiers a
        // shortcut needs.
        shortcutSettings.recordKey(8 + 40, 'K', 0);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("message-improveText"); }));
        EXPECT_TRUE(text("message-improveText").startsWith(QStringLiteral("A shortcut needs Ctrl or Alt")));
        saveArtifact(QStringLiteral("settings-shortcuts-refused"), theme);
        m_ui.reset();
    }
}

// On sway the program registers nothing: the tab shows the lines of sway's config that bind the combinations to the
// command-line actions, and copies them.
TEST_F(SettingsWindowTest, ShortcutsOnSwayShowTheConfigLinesToCopy)
{
    // A pasteboard of its own, so the copy can be read back. It is built on the rig's scheduler.
    FakePasteboard pasteboard{scheduler};
    ShortcutSettingsModel onSway{shortcuts,
                                 {KeyBindingInstructions::Desktop::Sway, QStringLiteral("lumora-prompt"), &pasteboard}};
    // Set before show, so the engine is given the sway model instead of the rig's.
    m_shortcutSettings = &onSway;
    shortcuts.combinations.insert(QStringLiteral("improveText"), KeyCombination{34, 0x120000});
    shortcuts.combinations.insert(QStringLiteral("voiceInput"), KeyCombination{32, 0x120000});
    // One bindsym line for each combination, each running the given command with its action's
    // flag.
    const QString lines = QStringLiteral("bindsym ctrl+shift+i exec lumora-prompt --improve\n"
                                         "bindsym ctrl+shift+u exec lumora-prompt --voice");
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        selectTab(SettingsViewModel::Shortcuts);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_TRUE(shown("bindingCard"));
        EXPECT_EQ(text("bindingLines"), lines);
        EXPECT_TRUE(text("bindingIntro").startsWith(QStringLiteral("sway does not let programs register")));
        EXPECT_FALSE(shown("bindingMessage"));
        // The card is below the two shortcuts: scrolled into view for the picture.
        auto *flickable = item("pageShortcuts")->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(flickable, nullptr);
        flickable->setProperty(
            "contentY",
            item("bindingCard")->mapToItem(flickable->property("contentItem").value<QQuickItem *>(), QPointF()).y() -
                24);
        saveArtifact(QStringLiteral("settings-shortcuts-sway"), theme);

        press("copyBinding");
        // The copy reaches the pasteboard at once; only the confirmation message needs events.
        EXPECT_EQ(pasteboard.string(), lines);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("bindingMessage"); }));
        m_ui.reset();
        // The next theme checks that the message is hidden before any copy, which needs this
        // refresh once the engine is gone.
        onSway.binding()->refresh();
    }
    // onSway is destroyed at the end of this test, so the pointer goes back to the rig's model.
    m_shortcutSettings = &shortcutSettings;
}

TEST_F(SettingsWindowTest, GeneralFollowsThePermissionsAndShowsTheBuild)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // Microphone not granted and no update check possible, so checkNow is disabled and the
        // picture shows the missing permission.
        recordPermission.granted = false;
        updater.setCanCheck(false);
        selectTab(SettingsViewModel::General);
        ASSERT_NE(show(theme), nullptr);
        EXPECT_EQ(text("version"), QStringLiteral("Version 0.1.0 (42)"));
        EXPECT_FALSE(enabled("checkNow"));
        EXPECT_FALSE(item("launchAtLogin")->property("checked").toBool());
        EXPECT_TRUE(item("showNotifications")->property("checked").toBool());
        EXPECT_EQ(item("defaultSkill")->property("currentText").toString(), QStringLiteral("Auto-detect"));
        saveArtifact(QStringLiteral("settings-general-microphone-missing"), theme);

        recordPermission.granted = true;
        // Moves the manual scheduler's clock forward by 1 so its timed work runs; the microphone
        // row then reports the grant.
        scheduler.advance(1);
        EXPECT_TRUE(pumpEventsUntil([&] {
            QQuickItem *row = item("permissionMicrophone");
            return row && row->property("granted").toBool();
        }));
        // The press switches the launch-at-login fake on.
        press("launchAtLogin");
        EXPECT_TRUE(launchAtLogin.enabled);

        // Signed in, the account's own skills are offered too, and one chosen before shows by its name.
        defaults.setValue(QStringLiteral("defaultSkill"), QStringLiteral("haiku-writer"));
        transport.reply(200, accountSkills);
        skills.reloadSkills();
        scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] {
            return item("defaultSkill")->property("currentText").toString() == QStringLiteral("Haiku Writer");
        })) << item("defaultSkill")->property("currentText").toString().toStdString();
        // Three entries: "Auto-detect" and the account's two skills.
        EXPECT_EQ(item("defaultSkill")->property("count").toInt(), 3);
        saveArtifact(QStringLiteral("settings-general-granted"), theme);

        // The About button shows the About window once. The counter, launch-at-login, the default
        // skill and the skill list are reset after it for the next theme.
        press("about");
        EXPECT_EQ(aboutShown, 1);
        aboutShown = 0;
        launchAtLogin.enabled = false;
        defaults.setValue(QStringLiteral("defaultSkill"), QStringLiteral("auto"));
        skills.clear();
        m_ui.reset();
    }
}

TEST_F(SettingsWindowTest, AboutNamesTheBuild)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // The About window gets the general model as its "about" property. Because the map is not
        // empty, show adds no settings model.
        ASSERT_NE(show(theme, QStringLiteral("settings/AboutWindow"),
                       {{QStringLiteral("about"), QVariant::fromValue<QObject *>(&general)}}),
                  nullptr);
        // The About window says "build 42", while the General tab shows the same build as "(42)".
        EXPECT_EQ(text("version"), QStringLiteral("Version 0.1.0 (build 42)"));
        EXPECT_EQ(text("licence"), QStringLiteral("Licence: All rights reserved"));
        saveArtifact(QStringLiteral("settings-about"), theme);
        m_ui.reset();
    }
}

} // namespace
