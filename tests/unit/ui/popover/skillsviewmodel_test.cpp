/*
 * Tests SkillsViewModel through the popover fixture, with each test starting signed in with two
 * user skills and one system skill. It covers the split into own and system skills, and opening a
 * skill by fetching its detail and choosing View or Edit by kind. It also covers the two-step
 * delete, and creating, duplicating and updating through the editor's signals. Finally it checks
 * the list reload after each change and the dashboard error text when a request fails. Tests queue
 * the change reply and then the reload reply before acting, and count requests from the number
 * recorded before the action.
 */
#include "popoverfixture.h"
#include "support/qtprinters.h"

namespace {

class SkillsViewModelTest : public PopoverFixture
{
protected:
    void SetUp() override
    {
        // The first user skill is inactive and the second row is a system skill, which the split
        // and header checks rely on; no models are offered.
        signIn({{QStringLiteral("c1"), QStringLiteral("Mine"), QStringLiteral("mine"), false, false},
                {QStringLiteral("s1"), QStringLiteral("Code Review"), QStringLiteral("code-review"), true},
                {QStringLiteral("c2"), QStringLiteral("Other"), QStringLiteral("other")}},
               {});
    }

    static QStringList namesOf(const QVariantList &rows)
    {
        QStringList names;
        for (const QVariant &row : rows) {
            names.append(row.toMap().value(QStringLiteral("name")).toString());
        }
        return names;
    }

    // Answers the list reload that follows a change.
    void answerReload(const QList<Listed> &listed) { transport.reply(200, skillsBody(listed)); }
};

TEST_F(SkillsViewModelTest, TheListIsSplitIntoOwnAndSystemSkillsInListOrder)
{
    // Own and system skills keep the order of the list reply.
    EXPECT_EQ(namesOf(skills.customSkills()), (QStringList{QStringLiteral("Mine"), QStringLiteral("Other")}));
    EXPECT_EQ(namesOf(skills.systemSkills()), QStringList{QStringLiteral("Code Review")});
    EXPECT_EQ(skills.customHeader(), QStringLiteral("MY SKILLS (2)"));
    EXPECT_EQ(skills.systemHeader(), QStringLiteral("SYSTEM SKILLS (1)"));
    // Each row map carries the skill's active flag, and Mine was listed as inactive.
    EXPECT_FALSE(skills.customSkills().first().toMap().value(QStringLiteral("isActive")).toBool());

    transport.reply(
        200, skillsBody({{QStringLiteral("s1"), QStringLiteral("Code Review"), QStringLiteral("code-review"), true}}));
    transport.reply(200, modelsBody({}));
    // Showing the popover reloads the list, and with no own skills left the header drops its
    // count.
    popover.shown();
    EXPECT_TRUE(skills.customSkills().isEmpty());
    EXPECT_EQ(skills.customHeader(), QStringLiteral("MY SKILLS"));
}

TEST_F(SkillsViewModelTest, OpeningFetchesTheSkillAndChoosesTheModeByKind)
{
    struct Case
    {
        const char *id;
        SkillEditorViewModel::Mode mode;
    };
    for (const Case &row :
         {Case{"s1", SkillEditorViewModel::Mode::View}, Case{"c1", SkillEditorViewModel::Mode::Edit}}) {
        SCOPED_TRACE(row.id);
        const QString id = QString::fromLatin1(row.id);
        const qsizetype sent = transport.requests().size();
        // The hook runs while the detail request is being sent. At that point the loading flag and
        // id are already set and the sheet is still closed.
        transport.onNextSend([&] {
            EXPECT_TRUE(skills.isLoadingSkillDetail());
            EXPECT_EQ(skills.loadingSkillId(), id);
            EXPECT_FALSE(skills.showSkillEditor());
        });
        transport.reply(200, skillBody(id, QStringLiteral("slug-") + id));
        skills.openSkill(id);
        // Exactly one GET for the skill's id, counted from the requests recorded before opening.
        EXPECT_EQ(requestLine(sent), "GET /api/v1/skills/" + id.toUtf8());
        EXPECT_FALSE(skills.isLoadingSkillDetail());
        ASSERT_TRUE(skills.showSkillEditor());
        // The system skill opens read-only in View mode, and the user's own skill opens in Edit
        // mode.
        EXPECT_EQ(skills.editor()->mode(), row.mode);
        EXPECT_EQ(skills.editor()->slug(), QStringLiteral("slug-") + id);
        skills.closeEditor();
        EXPECT_FALSE(skills.showSkillEditor());
    }
}

TEST_F(SkillsViewModelTest, AFailedOpenLeavesTheSheetClosedAndSaysSo)
{
    transport.reply(404, R"({"detail":"Skill not found"})");
    skills.openSkill(QStringLiteral("c1"));
    EXPECT_FALSE(skills.showSkillEditor());
    EXPECT_FALSE(skills.isLoadingSkillDetail());
    // A failed open goes to the dashboard's error text, unlike the failed list loads, which only
    // log.
    EXPECT_EQ(dashboard.errorMessage(), QStringLiteral("Failed to load skill details"));
}

TEST_F(SkillsViewModelTest, DeletingAsksFirstAndOnlyOneRowAsksAtATime)
{
    const qsizetype sent = transport.requests().size();
    // A second request replaces the first, so only one row is ever pending.
    skills.requestDelete(QStringLiteral("c1"));
    skills.requestDelete(QStringLiteral("c2"));
    EXPECT_EQ(skills.skillToDelete(), QStringLiteral("c2"));
    skills.cancelDelete();
    EXPECT_EQ(skills.skillToDelete(), QString());
    // Confirming after a cancel has nothing pending and sends no request.
    skills.confirmDelete();
    EXPECT_EQ(transport.requests().size(), sent) << "nothing was confirmed";

    skills.requestDelete(QStringLiteral("c1"));
    // 204 answers the delete, then the reload reply arrives; the list then shows only what the
    // reload returned.
    transport.reply(204);
    answerReload({{QStringLiteral("c2"), QStringLiteral("Other"), QStringLiteral("other")}});
    skills.confirmDelete();
    ASSERT_EQ(transport.requests().size(), sent + 2);
    EXPECT_EQ(requestLine(sent), "DELETE /api/v1/skills/c1");
    EXPECT_EQ(requestLine(sent + 1), "GET /api/v1/skills");
    EXPECT_EQ(skills.skillToDelete(), QString());
    EXPECT_EQ(namesOf(skills.customSkills()), QStringList{QStringLiteral("Other")});
}

TEST_F(SkillsViewModelTest, AFailedDeletionKeepsTheSkillAndEndsTheConfirmation)
{
    skills.requestDelete(QStringLiteral("c1"));
    transport.reply(500, R"({"detail":"boom"})");
    skills.confirmDelete();
    EXPECT_EQ(dashboard.errorMessage(), QStringLiteral("Failed to delete skill"));
    // The pending deletion is cleared even when the request fails, and the list keeps both own
    // skills.
    EXPECT_EQ(skills.skillToDelete(), QString());
    EXPECT_EQ(skills.customSkills().size(), 2);
}

TEST_F(SkillsViewModelTest, ANewSkillIsCreatedListedAndChosenOnTheDashboard)
{
    skills.newSkill();
    ASSERT_TRUE(skills.showSkillEditor());
    SkillEditorViewModel *editor = skills.editor();
    EXPECT_EQ(editor->mode(), SkillEditorViewModel::Mode::Create);
    editor->setName(QStringLiteral("Blog Post Ideas"));
    editor->setDescription(QStringLiteral("Ideas"));

    const qsizetype sent = transport.requests().size();
    // Queues 201 with the created skill and then the reload, since save sends both requests before
    // returning.
    transport.reply(201, skillBody(QStringLiteral("c9"), QStringLiteral("blog-post-ideas")));
    answerReload({{QStringLiteral("c9"), QStringLiteral("Blog Post Ideas"), QStringLiteral("blog-post-ideas")}});
    editor->save();

    EXPECT_FALSE(skills.showSkillEditor());
    ASSERT_EQ(transport.requests().size(), sent + 2);
    EXPECT_EQ(requestLine(sent), "POST /api/v1/skills");
    // The slug sent is the one the name produced.
    EXPECT_EQ(bodyOf(sent).value(QStringLiteral("slug")).toString(), QStringLiteral("blog-post-ideas"));
    EXPECT_EQ(requestLine(sent + 1), "GET /api/v1/skills");
    // After the reload the new skill is chosen on the dashboard by slug, and its index finds the
    // reloaded entry's title.
    EXPECT_EQ(dashboard.selectedSkill(), QStringLiteral("blog-post-ideas"));
    EXPECT_EQ(dashboard.skillChoices().at(dashboard.skillIndex()).toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("Blog Post Ideas"));
}

TEST_F(SkillsViewModelTest, DuplicatingASystemSkillCreatesAnActiveCopyAndChoosesIt)
{
    // The detail reply names the skill "Skill s1", so its duplicate is named "Skill s1 (Copy)".
    transport.reply(200, skillBody(QStringLiteral("s1"), QStringLiteral("code-review")));
    skills.openSkill(QStringLiteral("s1"));
    const qsizetype sent = transport.requests().size();
    transport.reply(201, skillBody(QStringLiteral("c9"), QStringLiteral("code-review-copy")));
    // The reload returns an empty list, yet the dashboard still selects the new copy's slug.
    answerReload({});
    skills.editor()->duplicate();

    EXPECT_FALSE(skills.showSkillEditor());
    EXPECT_EQ(requestLine(sent), "POST /api/v1/skills");
    const QJsonObject body = bodyOf(sent);
    EXPECT_EQ(body.value(QStringLiteral("name")).toString(), QStringLiteral("Skill s1 (Copy)"));
    EXPECT_EQ(body.value(QStringLiteral("slug")).toString(), QStringLiteral("code-review-copy"));
    EXPECT_TRUE(body.value(QStringLiteral("is_active")).toBool());
    EXPECT_EQ(dashboard.selectedSkill(), QStringLiteral("code-review-copy"));
}

TEST_F(SkillsViewModelTest, AnEditedSkillIsUpdatedByItsIdAndTheListReloaded)
{
    transport.reply(200, skillBody(QStringLiteral("c1"), QStringLiteral("mine")));
    skills.openSkill(QStringLiteral("c1"));
    skills.editor()->setName(QStringLiteral("Renamed"));
    const qsizetype sent = transport.requests().size();
    // The update goes to the skill's id rather than its slug, and its body carries no slug.
    transport.reply(200, skillBody(QStringLiteral("c1"), QStringLiteral("mine")));
    answerReload({});
    skills.editor()->save();

    EXPECT_EQ(requestLine(sent), "PUT /api/v1/skills/c1");
    EXPECT_EQ(bodyOf(sent).value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    EXPECT_FALSE(bodyOf(sent).contains(QStringLiteral("slug")));
    EXPECT_EQ(requestLine(sent + 1), "GET /api/v1/skills");
}

TEST_F(SkillsViewModelTest, FailedChangesSayWhatFailedAndWhy)
{
    struct Case
    {
        const char *what;
        std::function<void()> act;
        QString message;
    };
    // A 409 on create and a 500 on update both put the server's detail after a fixed prefix in the
    // dashboard error. Each leaves the own skills unchanged and the dashboard on the automatic
    // skill.
    const QList<Case> cases = {
        {"create",
         [&] {
             skills.newSkill();
             skills.editor()->setName(QStringLiteral("Taken"));
             skills.editor()->setDescription(QStringLiteral("d"));
             transport.reply(409, R"({"detail":"A skill with this slug already exists"})");
             skills.editor()->save();
         },
         QStringLiteral("Failed to create skill: A skill with this slug already exists")},
        {"update",
         [&] {
             transport.reply(200, skillBody(QStringLiteral("c1"), QStringLiteral("mine")));
             skills.openSkill(QStringLiteral("c1"));
             transport.reply(500, R"({"detail":"database down"})");
             skills.editor()->save();
         },
         QStringLiteral("Failed to update skill: database down")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        const QVariantList before = skills.customSkills();
        row.act();
        EXPECT_EQ(dashboard.errorMessage(), row.message);
        EXPECT_EQ(skills.customSkills(), before);
        EXPECT_EQ(dashboard.selectedSkill(), AppState::automaticSkill);
    }
}

TEST_F(SkillsViewModelTest, SigningOutClosesAnOpenSheet)
{
    skills.newSkill();
    ASSERT_TRUE(skills.showSkillEditor());
    // Signing out closes the open sheet at once, with no scheduler run needed.
    state.resetUserState(true);
    EXPECT_FALSE(skills.showSkillEditor());
}

} // namespace
