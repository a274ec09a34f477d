/*
 * Tests PopoverViewModel on the fixture. It checks the selected tab and the screen it shows, and
 * loading the skill and target model lists when a user signs in or the popover is shown. It also
 * checks dropping those lists on sign-out, falling back from the general model when the list lacks
 * it, and logging failed loads without a visible error. The account bar's balance and avatar are
 * covered too. Each test queues replies before the action that sends requests, then checks the
 * recorded requests and the catalog.
 */
#include "popoverfixture.h"
#include "runtime/logger.h"
#include "support/qtprinters.h"

#include <QSignalSpy>

namespace {

using PopoverViewModelTest = PopoverFixture;

TEST_F(PopoverViewModelTest, TabsChooseTheirScreenAndSettingsLeavesTheDashboardShowing)
{
    struct Case
    {
        int tab;
        int selected;
        int screen;
    };
    // Each row sets a tab and expects the selected tab and screen. Settings is selected while the
    // screen stays on the Dashboard. Values outside the tabs keep the last selection, which by
    // then is the Dashboard from the row before.
    const QList<Case> cases = {
        {PopoverViewModel::History, PopoverViewModel::History, PopoverViewModel::History},
        {PopoverViewModel::Favorites, PopoverViewModel::Favorites, PopoverViewModel::Favorites},
        {PopoverViewModel::Skills, PopoverViewModel::Skills, PopoverViewModel::Skills},
        {PopoverViewModel::Settings, PopoverViewModel::Settings, PopoverViewModel::Dashboard},
        {PopoverViewModel::Dashboard, PopoverViewModel::Dashboard, PopoverViewModel::Dashboard},
        // Not a tab: the choice stays.
        {7, PopoverViewModel::Dashboard, PopoverViewModel::Dashboard},
        {-1, PopoverViewModel::Dashboard, PopoverViewModel::Dashboard},
    };
    EXPECT_EQ(popover.selectedTab(), PopoverViewModel::Dashboard);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.tab);
        popover.setSelectedTab(row.tab);
        EXPECT_EQ(popover.selectedTab(), row.selected);
        EXPECT_EQ(popover.screen(), row.screen);
    }
    // The listed tabs carry four titles; Settings can be selected by value yet is not among them.
    QStringList titles;
    for (const QVariant &tab : PopoverViewModel::tabs()) {
        titles.append(tab.toMap().value(QStringLiteral("title")).toString());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dashboard"), QStringLiteral("History"), QStringLiteral("Favorites"),
                                   QStringLiteral("Skills")}));
}

TEST_F(PopoverViewModelTest, SigningInLoadsBothListsAndSigningOutForgetsThemWithTheChoices)
{
    // Counts signedInChanged emissions so the test can require exactly one for the sign-in.
    QSignalSpy signedIn(&popover, &PopoverViewModel::signedInChanged);
    EXPECT_FALSE(popover.signedIn());
    signIn({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")}},
           {QStringLiteral("general"), QStringLiteral("claude")});

    EXPECT_TRUE(popover.signedIn());
    EXPECT_EQ(signedIn.size(), 1);
    // The sign-in sends exactly two requests, the skills load before the target models load.
    ASSERT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(requestLine(0), "GET /api/v1/skills");
    EXPECT_EQ(requestLine(1), "GET /api/v1/prompts/target-models");
    EXPECT_EQ(popover.catalog().skills().size(), 1);
    EXPECT_EQ(popover.catalog().targetModels().size(), 2);

    // Skill index 1 gives the only listed skill, so another entry sits ahead of the listed skills.
    // Model index 1 gives the second offered model.
    dashboard.chooseSkill(1);
    dashboard.chooseTargetModel(1);
    EXPECT_EQ(dashboard.selectedSkill(), QStringLiteral("blog"));
    EXPECT_EQ(state.selectedTargetModel(), QStringLiteral("claude"));

    // Signing out also runs through the scheduler. Afterwards both lists and both choices are back
    // at their defaults, and no further request has been sent.
    state.updateUser(std::nullopt);
    scheduler.runPending();
    EXPECT_FALSE(popover.signedIn());
    EXPECT_TRUE(popover.catalog().skills().isEmpty());
    EXPECT_TRUE(popover.catalog().targetModels().isEmpty());
    EXPECT_EQ(dashboard.selectedSkill(), AppState::automaticSkill);
    EXPECT_EQ(state.selectedTargetModel(), AppState::generalTargetModel);
    EXPECT_EQ(transport.requests().size(), 2);
}

TEST_F(PopoverViewModelTest, GeneralGivesWayToTheFirstModelOnlyWhenTheListLacksIt)
{
    struct Case
    {
        const char *chosen;
        QStringList offered;
        const char *expected;
    };
    // Each row picks a model, then shows the popover with a new model list. A chosen general is
    // replaced by the first offered model only when the list has models but no general. An empty
    // list or a specific choice leaves the pick as it was.
    const QList<Case> cases = {
        {"general", {QStringLiteral("chatgpt"), QStringLiteral("claude")}, "chatgpt"},
        {"general", {QStringLiteral("claude"), QStringLiteral("general")}, "general"},
        {"general", {}, "general"},
        // A particular choice stays, offered or not.
        {"sora", {QStringLiteral("chatgpt")}, "sora"},
    };
    // Signs in once; every row then reloads through shown(), which consumes the two replies queued
    // for that row.
    signIn({}, {QStringLiteral("general")});
    for (const Case &row : cases) {
        SCOPED_TRACE(row.chosen);
        state.setSelectedTargetModel(QString::fromLatin1(row.chosen));
        transport.reply(200, skillsBody({}));
        transport.reply(200, modelsBody(row.offered));
        // No scheduler run follows shown(): the reloaded lists are already applied when it
        // returns.
        popover.shown();
        EXPECT_EQ(state.selectedTargetModel(), QString::fromLatin1(row.expected));
    }
}

TEST_F(PopoverViewModelTest, ShowingThePopoverReloadsTheListsOnlyWhenSignedIn)
{
    // Shown while signed out, the popover sends no request at all.
    popover.shown();
    EXPECT_TRUE(transport.requests().isEmpty());

    signIn({}, {});
    transport.reply(200, skillsBody({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")}}));
    transport.reply(200, modelsBody({QStringLiteral("claude")}));
    popover.shown();
    // Two loads at sign-in plus two on show make four requests.
    EXPECT_EQ(transport.requests().size(), 4);
    EXPECT_EQ(popover.catalog().skills().size(), 1);
}

TEST_F(PopoverViewModelTest, AFailedLoadKeepsThePreviousListAndOnlyLogs)
{
    signIn({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")}}, {QStringLiteral("claude")});
    CapturedLog log;
    // The skills load gets a server error whose detail ends up in the log line. The models load
    // fails at the transport, so only its message prefix is checked.
    transport.reply(500, R"({"detail":"database down"})");
    transport.fail(TransportError::Kind::TimedOut);
    popover.shown();

    EXPECT_EQ(popover.catalog().skills().size(), 1);
    EXPECT_EQ(popover.catalog().targetModels().size(), 1);
    EXPECT_TRUE(log.contains(u"[Popover] Failed to load skills: database down"))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(u"[Popover] Failed to load target models: ")) << log.lines().join(u'\n').toStdString();
    // Failed background loads only log; they set no dashboard error and keep the earlier lists.
    EXPECT_TRUE(dashboard.errorMessage().isEmpty());
}

TEST_F(PopoverViewModelTest, ListsThatArriveAfterSigningOutAreDropped)
{
    signIn({}, {});
    // The models arrive only after the user has signed out.
    transport.reply(200, skillsBody({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")}}));
    // The hook signs the user out while the loads are in flight, so a list that arrives afterwards
    // must be dropped rather than shown.
    transport.onNextSend([&] { state.resetUserState(true); });
    transport.reply(200, modelsBody({QStringLiteral("claude")}));
    popover.shown();

    EXPECT_FALSE(popover.signedIn());
    EXPECT_TRUE(popover.catalog().skills().isEmpty());
    EXPECT_TRUE(popover.catalog().targetModels().isEmpty());
    EXPECT_EQ(state.selectedTargetModel(), AppState::generalTargetModel);
}

TEST_F(PopoverViewModelTest, ThePillAndAvatarAskForTheAccountTabAndTheChipForInstructions)
{
    // Account settings map to pending tab 0 and instructions to tab 1, and each call overwrites
    // the pending tab kept on AppState.
    popover.prepareAccountSettings();
    EXPECT_EQ(state.pendingSettingsTab(), std::optional<int>(0));
    popover.prepareInstructionsSettings();
    EXPECT_EQ(state.pendingSettingsTab(), std::optional<int>(1));
}

TEST_F(PopoverViewModelTest, TheBarShowsTheBalanceAndAPictureOnlyForAUsableAddress)
{
    struct Case
    {
        std::optional<QString> avatar;
        QUrl shown;
    };
    // Only a well-formed URL is shown. A missing value, empty text, plain words and a host
    // containing a space all give an empty QUrl.
    const QList<Case> cases = {
        {QStringLiteral("https://example.com/a.png"), QUrl(QStringLiteral("https://example.com/a.png"))},
        {std::nullopt, QUrl()},
        {QStringLiteral(""), QUrl()},
        {QStringLiteral("not a url"), QUrl()},
        {QStringLiteral("http://exa mple.com/a.png"), QUrl()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.avatar.value_or(QStringLiteral("<none>")).toStdString());
        state.updateUser(User{.id = QStringLiteral("u1"), .email = QStringLiteral("a@b.c"), .avatarUrl = row.avatar});
        // The balance appears as the plain number with no digit grouping.
        state.updateCredits(1234567);
        // Each row signs a user in, which triggers the two list loads, so their replies are queued
        // before the scheduler runs.
        transport.reply(200, skillsBody({}));
        transport.reply(200, modelsBody({}));
        scheduler.runPending();
        EXPECT_EQ(popover.avatarUrl(), row.shown);
        EXPECT_EQ(popover.creditsText(), QStringLiteral("1234567"));
        // Signs out so every row starts from no user and consumes its own two replies.
        state.resetUserState(true);
    }
}

} // namespace
