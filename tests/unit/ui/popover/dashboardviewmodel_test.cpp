/*
 * Tests DashboardViewModel through the popover fixture: a signed-in user, a fake transport whose
 * queued replies answer requests in order, a pasteboard and a manual scheduler. Before
 * popover.shown(), each reload queues the skills reply and then the models reply. The skill and
 * model pickers keep a choice that has left the list, appended as "(no longer available)". Improve
 * posts the typed text with the chosen skill and model and then shows the result or error, the
 * loading state and the credits. Copy and the instructions flag are tested on the same fixture.
 */
#include "backend/apierror.h"
#include "popoverfixture.h"
#include "support/qtprinters.h"

namespace {

using DashboardViewModelTest = PopoverFixture;

// A choice without a "title" key yields an empty string, which keeps the list the same length as
// the choices.
QStringList titlesOf(const QVariantList &choices)
{
    QStringList titles;
    for (const QVariant &choice : choices) {
        titles.append(choice.toMap().value(QStringLiteral("title")).toString());
    }
    return titles;
}

TEST_F(DashboardViewModelTest, TheSkillPickerOffersAutoDetectThenTheListAndKeepsAChoiceThatHasGone)
{
    // Signs in with two listed skills and no models; the last argument is the model list.
    signIn({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")},
            {QStringLiteral("s2"), QStringLiteral("Code Review"), QStringLiteral("code-review"), true}},
           {});
    struct Case
    {
        const char *chosen;
        QList<Listed> reloaded;
        QStringList titles;
        int index;
    };
    // Traced: "auto" gives only Auto-detect at 0; "code-review" is listed, so it is at 1; "blog"
    // is gone, so it is appended after the offered entry at 2 under its stored name; "mystery" was
    // never listed, so it appears by its slug at 1.
    const QList<Case> cases = {
        {"auto", {}, {QStringLiteral("Auto-detect")}, 0},
        {"code-review",
         {{QStringLiteral("s2"), QStringLiteral("Code Review"), QStringLiteral("code-review"), true}},
         {QStringLiteral("Auto-detect"), QStringLiteral("Code Review")},
         1},
        // Deleted since it was chosen: shown by the name it had, after the offered entries.
        {"blog",
         {{QStringLiteral("s2"), QStringLiteral("Code Review"), QStringLiteral("code-review"), true}},
         {QStringLiteral("Auto-detect"), QStringLiteral("Code Review"), QStringLiteral("Blog (no longer available)")},
         2},
        // Never listed at all: shown by its slug.
        {"mystery", {}, {QStringLiteral("Auto-detect"), QStringLiteral("mystery (no longer available)")}, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.chosen);
        dashboard.setSelectedSkill(QString::fromLatin1(row.chosen));
        // Queued before shown() so the reload takes the skills reply first and the models reply
        // second.
        transport.reply(200, skillsBody(row.reloaded));
        transport.reply(200, modelsBody({}));
        popover.shown();
        EXPECT_EQ(titlesOf(dashboard.skillChoices()), row.titles);
        EXPECT_EQ(dashboard.skillIndex(), row.index);
        // The reload never rewrites the stored choice, even when that choice is no longer offered.
        EXPECT_EQ(dashboard.selectedSkill(), QString::fromLatin1(row.chosen));
    }
    // Choosing an entry by its place selects its slug; a place that is not there changes nothing.
    dashboard.chooseSkill(0);
    EXPECT_EQ(dashboard.selectedSkill(), AppState::automaticSkill);
    dashboard.chooseSkill(9);
    EXPECT_EQ(dashboard.selectedSkill(), AppState::automaticSkill);
}

TEST_F(DashboardViewModelTest, TheModelPickerShowsAChoiceTheListLacks)
{
    struct Case
    {
        const char *chosen;
        QStringList offered;
        QStringList titles;
        int index;
    };
    // Traced: "general" with nothing offered gives the single entry "General"; offered models are
    // shown in upper case in list order; "dall-e" is missing, so it is appended as-is after
    // "CLAUDE" at index 1.
    const QList<Case> cases = {
        {"general", {}, {QStringLiteral("General")}, 0},
        {"claude",
         {QStringLiteral("claude"), QStringLiteral("sora")},
         {QStringLiteral("CLAUDE"), QStringLiteral("SORA")},
         0},
        {"dall-e",
         {QStringLiteral("claude")},
         {QStringLiteral("CLAUDE"), QStringLiteral("dall-e (no longer available)")},
         1},
    };
    signIn({}, {});
    for (const Case &row : cases) {
        SCOPED_TRACE(row.chosen);
        state.setSelectedTargetModel(QString::fromLatin1(row.chosen));
        transport.reply(200, skillsBody({}));
        transport.reply(200, modelsBody(row.offered));
        popover.shown();
        EXPECT_EQ(titlesOf(dashboard.modelChoices()), row.titles);
        EXPECT_EQ(dashboard.modelIndex(), row.index);
    }
    // The last reload offered only claude, so index 0 stores "claude".
    dashboard.chooseTargetModel(0);
    EXPECT_EQ(state.selectedTargetModel(), QStringLiteral("claude"));
}

TEST_F(DashboardViewModelTest, ImprovingSendsThePromptAsTypedWithTheChoicesAndShowsTheResult)
{
    struct Case
    {
        const char *skill;
        const char *model;
        QJsonValue sentSkill;
        QJsonValue sentModel;
    };
    // With "auto" and "general" both keys are absent from the body, which QJsonObject::value
    // reports as Undefined; other choices are sent as their slug and model name.
    const QList<Case> cases = {
        {"auto", "general", QJsonValue::Undefined, QJsonValue::Undefined},
        {"blog", "claude", QStringLiteral("blog"), QStringLiteral("claude")},
    };
    signIn({{QStringLiteral("s1"), QStringLiteral("Blog"), QStringLiteral("blog")}},
           {QStringLiteral("general"), QStringLiteral("claude")});
    // Lowered after each row so each reply carries a different balance, proving the shown credits
    // come from the latest reply.
    qint64 credits = 99;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.skill);
        dashboard.setSelectedSkill(QString::fromLatin1(row.skill));
        state.setSelectedTargetModel(QString::fromLatin1(row.model));
        dashboard.setInputText(QStringLiteral("  draw a cat  "));
        const qsizetype sent = transport.requests().size();
        // Runs when the request is sent, checking the in-flight state: loading, no improving
        // allowed, and the button reading "Improving...".
        transport.onNextSend([&] {
            EXPECT_TRUE(dashboard.isLoading());
            EXPECT_FALSE(dashboard.canImprove());
            EXPECT_EQ(dashboard.improveTitle(), QStringLiteral("Improving..."));
        });
        transport.reply(200, improvedBody(QStringLiteral("A tabby cat, ink drawing"), credits));
        dashboard.improve();
        scheduler.runPending();

        ASSERT_EQ(transport.requests().size(), sent + 1);
        EXPECT_EQ(requestLine(sent), "POST /api/v1/prompts/generate");
        const QJsonObject body = bodyOf(sent);
        // The surrounding spaces survive, so the prompt is not trimmed before sending.
        EXPECT_EQ(body.value(QStringLiteral("text")).toString(), QStringLiteral("  draw a cat  "));
        EXPECT_EQ(body.value(QStringLiteral("skill_slug")), row.sentSkill);
        EXPECT_EQ(body.value(QStringLiteral("target_model")), row.sentModel);
        EXPECT_EQ(dashboard.outputText(), QStringLiteral("A tabby cat, ink drawing"));
        EXPECT_FALSE(dashboard.isLoading());
        EXPECT_EQ(dashboard.improveTitle(), QStringLiteral("Improve Prompt"));
        EXPECT_EQ(state.credits(), credits);
        EXPECT_EQ(popover.creditsText(), QString::number(credits));
        --credits;
    }
}

TEST_F(DashboardViewModelTest, OnlyAnEmptyPromptCannotBeImproved)
{
    signIn({}, {});
    // With no text entered, improve must send nothing.
    const qsizetype before = transport.requests().size();
    EXPECT_FALSE(dashboard.canImprove());
    dashboard.improve();
    EXPECT_EQ(transport.requests().size(), before);

    // A single space already counts as a prompt, since only empty text is refused.
    dashboard.setInputText(QStringLiteral(" "));
    EXPECT_TRUE(dashboard.canImprove());
    transport.reply(200, improvedBody(QStringLiteral("x"), 1));
    dashboard.improve();
    EXPECT_EQ(transport.requests().size(), before + 1);
}

TEST_F(DashboardViewModelTest, AFailureShowsItsMessageKeepsTheEarlierResultAndANewAttemptClearsIt)
{
    signIn({}, {});
    dashboard.setInputText(QStringLiteral("draw a cat"));
    transport.reply(200, improvedBody(QStringLiteral("earlier result"), 5));
    dashboard.improve();

    // A 402 with this detail maps to the insufficient-credits error, while the earlier output, the
    // input and an enabled button all stay.
    transport.reply(402, R"({"detail":"Insufficient credits"})");
    dashboard.improve();
    EXPECT_EQ(dashboard.errorMessage(), APIError::insufficientCredits().description());
    EXPECT_EQ(dashboard.outputText(), QStringLiteral("earlier result"));
    EXPECT_EQ(dashboard.inputText(), QStringLiteral("draw a cat"));
    EXPECT_FALSE(dashboard.isLoading());
    EXPECT_TRUE(dashboard.canImprove());

    // The error is already cleared when the next request goes out, not only when it succeeds.
    transport.onNextSend([&] { EXPECT_EQ(dashboard.errorMessage(), QString()); });
    transport.reply(200, improvedBody(QStringLiteral("later result"), 4));
    dashboard.improve();
    EXPECT_EQ(dashboard.errorMessage(), QString());
    EXPECT_EQ(dashboard.outputText(), QStringLiteral("later result"));
}

TEST_F(DashboardViewModelTest, CopyPutsTheResultOnTheClipboardAsPlainText)
{
    signIn({}, {});
    // Another writer put an image item on the pasteboard; with no result yet, copy must leave it
    // as the only item.
    pasteboard.externalWrite({PasteboardItem{{{QStringLiteral("image/png"), QByteArray("png")}}}});
    dashboard.copyResult();
    EXPECT_EQ(pasteboard.contents().size(), 1) << "nothing to copy yet";

    dashboard.setInputText(QStringLiteral("draw a cat"));
    transport.reply(200, improvedBody(QStringLiteral("A tabby cat"), 5));
    dashboard.improve();
    dashboard.copyResult();
    EXPECT_EQ(pasteboard.string(), std::optional<QString>(QStringLiteral("A tabby cat")));
    // After copy the pasteboard holds one item with one representation, the plain text, and it is
    // not written as transient.
    ASSERT_EQ(pasteboard.contents().size(), 1);
    EXPECT_EQ(pasteboard.contents().first().representations.size(), 1);
    EXPECT_FALSE(pasteboard.lastWriteWasTransient);
}

TEST_F(DashboardViewModelTest, InstructionsCountAsEnabledOnlyWithTextBesidesWhiteSpace)
{
    struct Case
    {
        std::optional<QString> instructions;
        bool enabled;
    };
    // Missing, empty and whitespace-only instructions are disabled; text is enabled even with
    // white space around it.
    const QList<Case> cases = {
        {std::nullopt, false},
        {QStringLiteral(""), false},
        {QStringLiteral(" \n\t "), false},
        {QStringLiteral("  Answer in French.\n"), true},
    };
    // Before any sign-in there are no instructions, so the flag is off.
    EXPECT_FALSE(dashboard.instructionsEnabled());
    for (const Case &row : cases) {
        SCOPED_TRACE(row.instructions.value_or(QStringLiteral("<none>")).toStdString());
        signIn({}, {}, row.instructions);
        EXPECT_EQ(dashboard.instructionsEnabled(), row.enabled);
        // Resets the user between rows so each signIn starts from no instructions.
        state.resetUserState(true);
    }
}

} // namespace
