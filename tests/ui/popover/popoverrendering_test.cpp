// The popover drawn offscreen in the light and the dark palette, screen by screen and state by state: signed out;
// the dashboard empty, improving, with a result, with an error and with a skill that has gone; the skills tab with
// its groups, a confirmation and a skill opening; the editor in each mode. Texts, enabled states and what presses
// do are checked, and the view must not log a QML warning. Pictures: artifacts/ui/popover-<state>-<theme>.png.
#include "darkpalette.h"
#include "eventpump.h"
#include "popoverrig.h"
#include "quickitems.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// Pairs a palette with the suffix used in picture file names.
struct Theme
{
    const char *name;
    QPalette palette;
};

// Every test loops over both themes, building a fresh popover for each.
const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// Warnings the popover's QML files log while a test runs (a binding that failed, a type error).
QStringList popoverWarnings;
// The handler that was installed before, kept so collected messages still reach it and so TearDown
// can restore it.
QtMessageHandler previousHandler = nullptr;

// Keeps only warnings, criticals and fatals whose text mentions a popover QML path; debug and info
// output and other files' messages are ignored. Every message is still passed on to the earlier
// handler.
void collectPopoverWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(u"/qml/popover/"_s)) {
        popoverWarnings.append(message);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

class PopoverRenderingTest : public ::testing::Test
{
protected:
    // The warning list is global, so it is cleared before each test and then fills through the
    // handler installed here.
    void SetUp() override
    {
        popoverWarnings.clear();
        previousHandler = qInstallMessageHandler(collectPopoverWarnings);
    }

    // The UI goes before the rig because the view holds pointers into the rig's model and shell.
    // The handler is restored only afterwards, so warnings logged while the view is destroyed are
    // still collected.
    void TearDown() override
    {
        m_ui.reset();
        m_rig.reset();
        qInstallMessageHandler(previousHandler);
        QGuiApplication::setPalette(QPalette());
        // Comparing the joined list with "" makes a failure print every collected warning.
        EXPECT_EQ(popoverWarnings.join(u'\n').toStdString(), "");
    }

    // A fresh popover in `theme`, signed in or not.
    PopoverRig &show(const Theme &theme, bool signedIn = true)
    {
        // The old view is dropped before its rig is replaced, because it points into that rig.
        m_ui.reset();
        m_rig = std::make_unique<PopoverRig>();
        // Signing in queues the list replies that showing the popover consumes; a signed-out
        // popover gets none.
        if (signedIn) {
            m_rig->signIn();
            // Showing the popover loads the lists again.
            m_rig->answerListLoads();
        }
        // The palette is set before the engine and view exist, so the view is built in the chosen
        // theme.
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        m_ui->provide("Shell", &m_rig->shellView);
        // The rig's popover model goes in as an initial property, and the rig's shell view is
        // provided as "Shell".
        m_view = m_ui->view(u"popover/Popover"_s, {{u"model"_s, QVariant::fromValue<QObject *>(&m_rig->popover)}});
        EXPECT_NE(m_view, nullptr);
        if (m_view != nullptr) {
            // The window takes the root object's size; the signed-out test checks this as 500x520.
            m_view->setResizeMode(QQuickView::SizeViewToRootObject);
            m_view->show();
            EXPECT_TRUE(pumpEventsUntil([&] { return m_view->isExposed(); }));
        }
        return *m_rig;
    }

    // Searches the whole view, or only under `under` so repeated names inside skill rows resolve
    // to one row. A miss records a failure.
    QQuickItem *item(const char *name, QQuickItem *under = nullptr) const
    {
        QQuickItem *found = findQuickItem(under ? under : m_view->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char *name, QQuickItem *under = nullptr) const
    {
        QQuickItem *found = item(name, under);
        return found ? found->property("text").toString() : QString();
    }
    // Unlike `item`, a miss records no failure, so this works in wait predicates for pages that
    // are not built yet.
    bool shown(const char *name) const
    {
        QQuickItem *found = findQuickItem(m_view->rootObject(), QString::fromLatin1(name));
        return found != nullptr && found->isVisible();
    }
    bool enabled(const char *name) const
    {
        QQuickItem *found = item(name);
        return found != nullptr && found->isEnabled();
    }

    // Static because it uses no fixture state. Each ASSERT returns from this function only, so the
    // calling test goes on after a failed press.
    static void press(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // The predicate is never true, so this only pumps events for the limit of 50, letting layouts
    // and animations settle.
    void settle() const
    {
        pumpEventsUntil([] { return false; }, 50);
    }

    // Writes e.g. popover-dashboard-empty-dark.png after the view has settled.
    void save(const QString &state, const Theme &theme) const
    {
        settle();
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(
            m_view->grabWindow().save(u"%1/popover-%2-%3.png"_s.arg(folder, state, QString::fromLatin1(theme.name))));
    }

    // `m_view` is not cleared when `m_ui` is reset; `show` assigns it again each time.
    std::unique_ptr<PopoverRig> m_rig;
    std::unique_ptr<UiEngine> m_ui;
    QQuickView *m_view = nullptr;
};

// Signed out, the only action is opening the settings window: no tab is requested and no request
// is sent.
TEST_F(PopoverRenderingTest, SignedOutOffersOnlyTheWayToSignIn)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme, false);
        // The window follows the root's size, so this checks the popover's own size.
        EXPECT_EQ(m_view->size(), QSize(500, 520));
        EXPECT_TRUE(shown("signedOutScreen"));
        EXPECT_FALSE(shown("signedInScreen"));
        EXPECT_EQ(text("title", item("signInPrompt")), u"Sign in to get started"_s);
        EXPECT_EQ(text("signIn"), u"Open Settings to Sign In"_s);
        save(u"signed-out"_s, theme);

        // The press opens the shell window exactly once, without a pending tab and without any
        // network request.
        press(item("signIn"));
        EXPECT_EQ(rig.shell.shown, 1);
        EXPECT_EQ(rig.state.pendingSettingsTab(), std::nullopt);
        EXPECT_TRUE(rig.transport.script.requests().isEmpty());
    }
}

// Credits read 42, the value the rig's sign-in supplies.
TEST_F(PopoverRenderingTest, TheBarSwitchesScreensAndOpensTheSettingsOnTheRightTab)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme);
        EXPECT_TRUE(shown("signedInScreen"));
        EXPECT_EQ(text("creditsText"), u"42"_s);
        EXPECT_TRUE(shown("dashboardPage"));

        struct Step
        {
            const char *button;
            const char *page;
        };
        // Each tab button must bring up its page and report itself selected; Dashboard comes last,
        // which returns the view to where it started.
        for (const Step &step : {Step{"tabHistory", "historyPage"}, Step{"tabFavorites", "favoritesPage"},
                                 Step{"tabSkills", "skillsPage"}, Step{"tabDashboard", "dashboardPage"}}) {
            press(item(step.button));
            EXPECT_TRUE(pumpEventsUntil([&] { return shown(step.page); })) << step.page;
            EXPECT_TRUE(item(step.button)->property("isSelected").toBool()) << step.button;
        }

        struct Opening
        {
            const char *button;
            std::optional<int> tab;
        };
        // The credit pill and avatar ask for tab 0, the instructions chip for tab 1, and the gear
        // and footer button for no tab.
        for (const Opening &opening : {Opening{"creditPill", 0}, Opening{"avatar", 0}, Opening{"instructionsChip", 1},
                                       Opening{"gear", std::nullopt}, Opening{"footerSettings", std::nullopt}}) {
            SCOPED_TRACE(opening.button);
            // Cleared before each press so a value left by the previous button cannot make the
            // check pass.
            rig.state.setPendingSettingsTab(std::nullopt);
            const int before = rig.shell.shown;
            press(item(opening.button));
            EXPECT_EQ(rig.shell.shown, before + 1);
            EXPECT_EQ(rig.state.pendingSettingsTab(), opening.tab);
        }
    }
}

// "Auto-detect" is the skill picker's text when no skill is chosen.
TEST_F(PopoverRenderingTest, DashboardFromEmptyToImprovedAndCopied)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme);
        EXPECT_EQ(item("skillPicker")->property("displayText").toString(), u"Auto-detect"_s);
        // "general" is not offered: the first model is chosen.
        EXPECT_EQ(item("modelPicker")->property("displayText").toString(), u"ChatGPT"_s);
        EXPECT_EQ(text("instructionsText"), u"Custom instructions enabled"_s);
        // Improve stays disabled while the input is empty.
        EXPECT_FALSE(enabled("improve"));
        EXPECT_FALSE(shown("output"));
        EXPECT_FALSE(shown("errorRow"));
        // The input frame is 120 high with no output and shrinks to 80 once a result shows.
        EXPECT_EQ(item("inputFrame")->height(), 120);
        save(u"dashboard-empty"_s, theme);

        rig.popover.dashboard()->setInputText(u"write a haiku about rain"_s);
        // Holding the transport keeps the improve request pending, so the "Improving..." state can
        // be checked and pictured.
        rig.transport.hold = true;
        // The scripted reply carries the improved text and a credit balance of 41, which replaces
        // the 42 shown before.
        rig.transport.script.reply(200, PopoverRig::improvedBody(u"Write a three-line haiku about spring rain on a "
                                                                 "tin roof, 5-7-5 syllables, calm mood."_s,
                                                                 41));
        press(item("improve"));
        EXPECT_EQ(text("improve"), u"Improving..."_s);
        EXPECT_FALSE(enabled("improve"));
        save(u"dashboard-improving"_s, theme);

        // Release lets the held request reach its scripted reply; runPending runs the work queued
        // after it.
        rig.transport.release();
        rig.scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("output"); }));
        EXPECT_EQ(text("improve"), u"Improve Prompt"_s);
        EXPECT_TRUE(enabled("improve"));
        EXPECT_EQ(text("creditsText"), u"41"_s);
        // The height change is awaited rather than read at once, so it is not taken to be
        // immediate.
        EXPECT_TRUE(pumpEventsUntil([&] { return item("inputFrame")->height() == 80; }));
        save(u"dashboard-result"_s, theme);

        // Copy must put exactly the dashboard's output text on the pasteboard.
        press(item("copy"));
        EXPECT_EQ(rig.pasteboard.string(), rig.popover.dashboard()->outputText());
    }
}

// A selected skill and model that are missing from the reloaded lists must stay selected and be
// marked as gone.
TEST_F(PopoverRenderingTest, DashboardShowsAFailureAndASkillThatHasGone)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme, true);
        // The slug "release-notes" is chosen before the reload.
        rig.popover.dashboard()->setSelectedSkill(u"release-notes"_s);
        // The skill is deleted elsewhere; the next list no longer has it.
        rig.transport.script.reply(200, PopoverRig::listBody());
        // The replies are used in queue order: the skill list first, then a model list without
        // "chatgpt".
        rig.transport.script.reply(200, R"({"models":[{"id":"claude","name":"Claude","category":"chat"}]})");
        // Calling shown() reloads both lists, as opening the popover does.
        rig.popover.shown();
        settle();
        // A gone skill keeps its display name plus the suffix, and a gone model shows its id
        // "chatgpt" with the same suffix.
        EXPECT_EQ(item("skillPicker")->property("displayText").toString(), u"Release Notes (no longer available)"_s);
        EXPECT_EQ(item("modelPicker")->property("displayText").toString(), u"chatgpt (no longer available)"_s);

        // Whitespace-only input is not counted as empty, so Improve is enabled.
        rig.popover.dashboard()->setInputText(u"   "_s);
        EXPECT_TRUE(enabled("improve"));
        // A 402 reply must bring up the error row.
        rig.transport.script.reply(402, R"({"detail":"Not enough credits"})");
        press(item("improve"));
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("errorRow"); }));
        EXPECT_FALSE(text("errorMessage").isEmpty());
        // A failed improve leaves the input exactly as it was, spaces included.
        EXPECT_EQ(rig.popover.dashboard()->inputText(), u"   "_s);
        save(u"dashboard-error"_s, theme);
    }
}

// The rig's list has one custom skill and two system skills, as the headers' counts show.
TEST_F(PopoverRenderingTest, SkillsListGroupsConfirmsAndOpens)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme);
        rig.popover.setSelectedTab(PopoverViewModel::Skills);
        settle();
        // Each header shows its group's count in parentheses.
        EXPECT_EQ(text("customHeader"), u"MY SKILLS (1)"_s);
        EXPECT_EQ(text("systemHeader"), u"SYSTEM SKILLS (2)"_s);
        // Rows are named "skill-<slug>", and their parts are looked up under each row.
        QQuickItem *custom = item("skill-release-notes");
        QQuickItem *system = item("skill-code-review");
        ASSERT_TRUE(custom && system);
        EXPECT_TRUE(item("inactiveTag", custom)->isVisible());
        EXPECT_FALSE(item("systemTag", custom)->isVisible());
        EXPECT_TRUE(item("systemTag", system)->isVisible());
        EXPECT_FALSE(item("delete", system)->isVisible());
        EXPECT_FALSE(shown("noCustomSkills"));
        save(u"skills"_s, theme);

        // Delete swaps the row's Open button for a confirmation, and Cancel brings Open back
        // without deleting anything.
        press(item("delete", custom));
        settle();
        EXPECT_TRUE(item("confirmDelete", custom)->isVisible());
        EXPECT_FALSE(item("open", custom)->isVisible());
        save(u"skills-confirm-delete"_s, theme);
        press(item("cancelDelete", custom));
        settle();
        EXPECT_TRUE(item("open", custom)->isVisible());

        // Held so the row's "opening" state can be pictured before the skill's reply arrives.
        rig.transport.hold = true;
        rig.transport.script.reply(200, PopoverRig::skillBody("s1", "code-review", true));
        // Opening the system skill gives a read-only sheet: "View Skill", no Save and no active
        // switch, Duplicate offered, and the name field disabled.
        press(item("open", system));
        settle();
        EXPECT_TRUE(item("opening", system)->isVisible());
        save(u"skills-opening"_s, theme);
        rig.transport.release();
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("skillEditorSheet"); }));
        // The read-only sheet reflects the system skill that was opened.
        EXPECT_EQ(text("editorTitle"), u"View Skill"_s);
        EXPECT_FALSE(shown("save"));
        EXPECT_FALSE(shown("activeSwitch"));
        EXPECT_TRUE(shown("duplicate"));
        EXPECT_FALSE(enabled("nameField"));
        save(u"editor-view"_s, theme);
        press(item("close"));
        EXPECT_TRUE(pumpEventsUntil([&] { return !shown("skillEditorSheet"); }));
    }
}

// An empty custom list and an empty model list are queued and then consumed by the reload that
// shown() starts.
TEST_F(PopoverRenderingTest, EditorCreatesAndShowsWhatIsWrong)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme);
        // The skill list reply comes first, then the model list reply.
        rig.transport.script.reply(200, PopoverRig::listBody());
        rig.transport.script.reply(200, R"({"models":[]})");
        rig.popover.shown();
        rig.popover.setSelectedTab(PopoverViewModel::Skills);
        settle();
        // With no custom skills the header shows no count, the empty note appears, and the system
        // group is hidden.
        EXPECT_EQ(text("customHeader"), u"MY SKILLS"_s);
        EXPECT_TRUE(shown("noCustomSkills"));
        EXPECT_FALSE(shown("systemGroup"));
        save(u"skills-empty"_s, theme);

        press(item("newSkill"));
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("skillEditorSheet"); }));
        EXPECT_EQ(text("editorTitle"), u"Create New Skill"_s);
        // A new skill's text is not empty: the counter reads 547 of 50000 before anything is
        // typed, yet Save stays disabled.
        EXPECT_EQ(text("counter"), u"547 / 50000"_s);
        EXPECT_FALSE(shown("slugError"));
        EXPECT_FALSE(enabled("save"));
        SkillEditorViewModel *editor = rig.popover.skills()->editor();
        ASSERT_NE(editor, nullptr);
        // The slug follows the name, lowercased with spaces turned into hyphens: "Café Notes"
        // gives "café-notes", and the é fails the allowed characters, so the error shows.
        editor->setName(u"Café Notes"_s);
        settle();
        EXPECT_EQ(text("slugField"), u"café-notes"_s);
        EXPECT_EQ(text("slugError"), u"Only lowercase letters, numbers, and hyphens allowed"_s);
        save(u"editor-create-invalid"_s, theme);

        // "Blog Post Ideas" gives "blog-post-ideas", which passes; with a description also set,
        // Save becomes enabled.
        editor->setName(u"Blog Post Ideas"_s);
        editor->setDescription(u"Ideas for posts"_s);
        settle();
        EXPECT_EQ(text("slugField"), u"blog-post-ideas"_s);
        EXPECT_FALSE(shown("slugError"));
        EXPECT_TRUE(enabled("save"));
        save(u"editor-create"_s, theme);

        // Two replies are queued: 201 for the creation, then the list reload that follows it.
        rig.transport.script.reply(201, PopoverRig::skillBody("c9", "blog-post-ideas", false));
        rig.transport.script.reply(200, PopoverRig::listBody());
        press(item("save"));
        EXPECT_TRUE(pumpEventsUntil([&] { return !shown("skillEditorSheet"); }));
        // After a successful save, the sheet closes and the dashboard selects the new skill's
        // slug.
        EXPECT_EQ(rig.popover.dashboard()->selectedSkill(), u"blog-post-ideas"_s);
    }
}

// An own skill whose stored slug breaks the rules opens for editing with its name field open.
TEST_F(PopoverRenderingTest, EditorOfAnOwnSkillWithABrokenSlug)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        PopoverRig &rig = show(theme);
        rig.popover.setSelectedTab(PopoverViewModel::Skills);
        // The stored slug "release_notes" contains an underscore, which the slug rule rejects.
        rig.transport.script.reply(200, PopoverRig::skillBody("c1", "release_notes", false));
        rig.popover.skills()->openSkill(u"c1"_s);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown("skillEditorSheet"); }));
        EXPECT_EQ(text("editorTitle"), u"Edit Skill"_s);
        // The slug cannot be edited on an existing skill, yet its error still shows and keeps Save
        // disabled.
        EXPECT_FALSE(enabled("slugField"));
        EXPECT_TRUE(enabled("nameField"));
        // The error text is the same one shown for an invalid slug in create mode.
        EXPECT_EQ(text("slugError"), u"Only lowercase letters, numbers, and hyphens allowed"_s);
        EXPECT_EQ(text("save"), u"Save Changes"_s);
        EXPECT_FALSE(enabled("save"));
        EXPECT_TRUE(shown("activeSwitch"));
        save(u"editor-edit"_s, theme);
    }
}

} // namespace
