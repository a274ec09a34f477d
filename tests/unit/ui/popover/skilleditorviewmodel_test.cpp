/*
 * Tests SkillEditorViewModel on its own, with no backend. It covers the three modes and what each
 * lets the user change, the slug made from the name while creating, and the slug's validation
 * messages. It also covers the length rule for instructions counted in user-visible characters,
 * the required fields, and the requests emitted on save and duplicate. The editor is built from a
 * mode and an optional Skill. Results leave it only through signals such as createRequested,
 * updateRequested, duplicateRequested and closeRequested, which the tests capture with QSignalSpy.
 */
#include "support/qtprinters.h"
#include "ui/models/popover/skilleditorviewmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Mode = SkillEditorViewModel::Mode;

// An inactive saved skill in the code category; the slug is passed in so tests can open it with a
// valid or a broken slug.
Skill existing(const QString &slug)
{
    return Skill{.id = QStringLiteral("s1"),
                 .name = QStringLiteral("Code Review"),
                 .slug = slug,
                 .description = QStringLiteral("Reviews code"),
                 .category = QStringLiteral("code"),
                 .isActive = false,
                 .content = QStringLiteral("Point out the bugs first.")};
}

// A create form filled so that it can be saved.
void fill(SkillEditorViewModel &editor)
{
    // Name and description are the fields a new sheet leaves empty; in Create mode this name also
    // sets the slug to blog-post-ideas.
    editor.setName(QStringLiteral("Blog Post Ideas"));
    editor.setDescription(QStringLiteral("Ideas"));
}

TEST(SkillEditorViewModelTest, ANewSkillStartsFromTheTemplate)
{
    SkillEditorViewModel editor(Mode::Create, std::nullopt);
    // The template spans 21 lines, and the counter reports its length, 547, against the 50000
    // limit.
    EXPECT_EQ(SkillEditorViewModel::contentTemplate.split(u'\n').size(), 21);
    EXPECT_EQ(editor.content(), SkillEditorViewModel::contentTemplate);
    EXPECT_EQ(editor.counterText(), QStringLiteral("547 / 50000"));
    // A new skill defaults to the custom category and starts active.
    EXPECT_EQ(editor.category(), QStringLiteral("custom"));
    EXPECT_TRUE(editor.isActive());
    // A fresh sheet shows no slug error, empty as the slug is.
    EXPECT_EQ(editor.slugError(), QString());
    // The template alone cannot be saved until name and description are filled.
    EXPECT_FALSE(editor.canSave());
    fill(editor);
    EXPECT_TRUE(editor.canSave());
}

TEST(SkillEditorViewModelTest, ModesDecideTitlesAndWhatCanBeChanged)
{
    struct Case
    {
        Mode mode;
        const char *title;
        bool fieldsEditable;
        bool slugEditable;
        const char *saveTitle;
        QString content;
    };
    // Only Create gets the template when no skill is given, while Edit and View start with empty
    // content. Only Create may change the slug, and View changes nothing.
    const QList<Case> cases = {
        {Mode::Create, "Create New Skill", true, true, "Create Skill", SkillEditorViewModel::contentTemplate},
        {Mode::Edit, "Edit Skill", true, false, "Save Changes", QString()},
        {Mode::View, "View Skill", false, false, "Save Changes", QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.title);
        SkillEditorViewModel editor(row.mode, std::nullopt);
        EXPECT_EQ(editor.title(), QString::fromLatin1(row.title));
        EXPECT_EQ(editor.fieldsEditable(), row.fieldsEditable);
        EXPECT_EQ(editor.slugEditable(), row.slugEditable);
        EXPECT_EQ(editor.isViewMode(), row.mode == Mode::View);
        EXPECT_EQ(editor.saveTitle(), QString::fromLatin1(row.saveTitle));
        // Without a skill only a new one gets the template.
        EXPECT_EQ(editor.content(), row.content);
    }
}

TEST(SkillEditorViewModelTest, TheNameMakesTheSlugWhileCreating)
{
    struct Case
    {
        QString name;
        QString slug;
        QString error;
    };
    const QString wrongCharacters = QStringLiteral("Only lowercase letters, numbers, and hyphens allowed");
    // Each row types a slug by hand and then sets a name, which in Create mode overwrites it.
    // Letters are lowercased and kept, digits and hyphens stay, and each space becomes one hyphen,
    // so two spaces give two hyphens. Symbols such as & and ! and the emoji are dropped, so "!!!"
    // leaves an empty slug.
    const QList<Case> cases = {
        {QStringLiteral("Blog Post Ideas"), QStringLiteral("blog-post-ideas"), QString()},
        {QStringLiteral("Q&A Writer"), QStringLiteral("qa-writer"), QString()},
        {QStringLiteral("GPT-4 Tips 2"), QStringLiteral("gpt-4-tips-2"), QString()},
        // Letters beyond a to z stay, and the check says why the slug cannot be used.
        {QStringLiteral("Café Menu"), QStringLiteral("café-menu"), wrongCharacters},
        {QStringLiteral("Résumé 📄 Helper"), QStringLiteral("résumé--helper"), wrongCharacters},
        {QStringLiteral("Two  Spaces"), QStringLiteral("two--spaces"), QString()},
        {QStringLiteral("!!!"), QString(), QStringLiteral("Slug is required")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        SkillEditorViewModel editor(Mode::Create, std::nullopt);
        editor.setSlug(QStringLiteral("typed-by-hand"));
        editor.setName(row.name);
        EXPECT_EQ(editor.slug(), row.slug);
        EXPECT_EQ(editor.slugError(), row.error);
    }
}

TEST(SkillEditorViewModelTest, TheSlugCheckAcceptsOnlyLowercaseLettersDigitsAndHyphens)
{
    struct Case
    {
        QString slug;
        QString error;
    };
    const QString wrongCharacters = QStringLiteral("Only lowercase letters, numbers, and hyphens allowed");
    // A lone hyphen passes. Uppercase, an underscore, a space and a trailing newline fail, so the
    // check covers every character to the end.
    const QList<Case> cases = {
        {QStringLiteral("my-skill-2"), QString()},       {QStringLiteral("-"), QString()},
        {QString(), QStringLiteral("Slug is required")}, {QStringLiteral("My-Skill"), wrongCharacters},
        {QStringLiteral("my_skill"), wrongCharacters},   {QStringLiteral("my skill"), wrongCharacters},
        {QStringLiteral("my-skill\n"), wrongCharacters},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.slug.toStdString());
        SkillEditorViewModel editor(Mode::Create, std::nullopt);
        // Setting another slug first makes the row's slug a real change, so an empty slug reports
        // the requirement instead of the fresh sheet's silence.
        editor.setSlug(QStringLiteral("x"));
        editor.setSlug(row.slug);
        EXPECT_EQ(editor.slugError(), row.error);
        // fill sets the name, which rewrites the slug in Create mode, so the row's slug is set
        // again before checking canSave.
        fill(editor);
        editor.setSlug(row.slug);
        EXPECT_EQ(editor.canSave(), row.error.isEmpty());
    }
}

TEST(SkillEditorViewModelTest, AnEditedSkillKeepsItsSlugWhenTheNameChanges)
{
    // In Edit mode the slug stays as loaded even though the name changes.
    SkillEditorViewModel editor(Mode::Edit, existing(QStringLiteral("code-review")));
    editor.setName(QStringLiteral("Something Else"));
    EXPECT_EQ(editor.slug(), QStringLiteral("code-review"));
    EXPECT_TRUE(editor.canSave());
}

TEST(SkillEditorViewModelTest, OpeningASkillWithABrokenSlugShowsWhyAndCannotSave)
{
    // A stored slug that breaks the rule shows its error at once and blocks saving, even though
    // Edit mode does not let the user change the slug.
    SkillEditorViewModel editor(Mode::Edit, existing(QStringLiteral("code_review")));
    EXPECT_EQ(editor.name(), QStringLiteral("Code Review"));
    EXPECT_EQ(editor.category(), QStringLiteral("code"));
    EXPECT_FALSE(editor.isActive());
    EXPECT_EQ(editor.slugError(), QStringLiteral("Only lowercase letters, numbers, and hyphens allowed"));
    EXPECT_FALSE(editor.canSave());
}

TEST(SkillEditorViewModelTest, InstructionsMustHaveTenToFiftyThousandCharactersAsTheUserSeesThem)
{
    struct Case
    {
        const char *what;
        QString content;
        qsizetype length;
        bool valid;
    };
    const QString accented = QStringLiteral("e\u0301");          // one character in two code points
    const QString family = QStringLiteral("👩‍👩‍👧"); // one character in several code points
    // Length counts user-visible characters, so ten accented letters of two code points each count
    // as ten. The valid range is 10 to 50000 inclusive, and whitespace counts.
    const QList<Case> cases = {
        {"nine", QString(9, u'a'), 9, false},
        {"ten", QString(10, u'a'), 10, true},
        {"ten combined", accented.repeated(10), 10, true},
        {"nine combined", accented.repeated(9), 9, false},
        {"ten emoji", family.repeated(10), 10, true},
        {"spaces count", QString(10, u' '), 10, true},
        {"the limit", QString(50000, u'a'), 50000, true},
        {"over the limit", QString(50001, u'a'), 50001, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        SkillEditorViewModel editor(Mode::Create, std::nullopt);
        fill(editor);
        // The spy starts after fill, when canSave is already true, so one change is emitted only
        // when the new content makes the form invalid.
        QSignalSpy saveState(&editor, &SkillEditorViewModel::canSaveChanged);
        editor.setContent(row.content);
        EXPECT_EQ(editor.counterText(), QStringLiteral("%1 / 50000").arg(row.length));
        EXPECT_EQ(editor.contentOverLimit(), row.length > 50000);
        EXPECT_EQ(editor.canSave(), row.valid);
        EXPECT_EQ(saveState.size(), row.valid ? 0 : 1);
    }
}

TEST(SkillEditorViewModelTest, EveryFieldMustBeFilledButNothingIsTrimmed)
{
    struct Case
    {
        const char *what;
        std::function<void(SkillEditorViewModel &)> change;
        bool valid;
    };
    // Empty fields block saving, but whitespace-only text is not trimmed and counts as filled.
    // Clearing the name while keeping a hand-typed slug is still invalid.
    const QList<Case> cases = {
        {"no description", [](SkillEditorViewModel &e) { e.setDescription(QString()); }, false},
        {"no name but a slug",
         [](SkillEditorViewModel &e) {
             e.setName(QString());
             e.setSlug(QStringLiteral("kept"));
         },
         false},
        {"a description of spaces", [](SkillEditorViewModel &e) { e.setDescription(QStringLiteral("  ")); }, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        SkillEditorViewModel editor(Mode::Create, std::nullopt);
        fill(editor);
        row.change(editor);
        EXPECT_EQ(editor.canSave(), row.valid);
    }
}

TEST(SkillEditorViewModelTest, SavingHandsOverTheRightRequestAndCloses)
{
    {
        SkillEditorViewModel editor(Mode::Create, std::nullopt);
        QSignalSpy created(&editor, &SkillEditorViewModel::createRequested);
        QSignalSpy closed(&editor, &SkillEditorViewModel::closeRequested);
        fill(editor);
        // Chooses by the index of the video category, looked up from its value so the test does
        // not depend on the list order.
        editor.chooseCategory(int(SkillEditorViewModel::categories.indexOf(QStringLiteral("video"))));
        editor.setActive(false);
        editor.save();
        ASSERT_EQ(created.size(), 1);
        // The signal's first argument carries the request wrapped in a QVariant.
        const auto request = created.first().first().value<SkillCreateRequest>();
        EXPECT_EQ(request.name, QStringLiteral("Blog Post Ideas"));
        EXPECT_EQ(request.slug, QStringLiteral("blog-post-ideas"));
        EXPECT_EQ(request.description, QStringLiteral("Ideas"));
        EXPECT_EQ(request.category, QStringLiteral("video"));
        // Save sends the form as it stands, so the content is still the untouched template.
        EXPECT_EQ(request.content, SkillEditorViewModel::contentTemplate);
        EXPECT_FALSE(request.isActive);
        // A successful save also asks for the sheet to close.
        EXPECT_EQ(closed.size(), 1);
    }
    {
        SkillEditorViewModel editor(Mode::Edit, existing(QStringLiteral("code-review")));
        QSignalSpy updated(&editor, &SkillEditorViewModel::updateRequested);
        editor.setDescription(QStringLiteral("Finds bugs"));
        editor.save();
        ASSERT_EQ(updated.size(), 1);
        // The update body leaves out the slug, which cannot change in Edit mode, but carries every
        // other field.
        const QJsonObject body = updated.first().first().value<SkillUpdateRequest>().toJson();
        EXPECT_FALSE(body.contains(QStringLiteral("slug")));
        EXPECT_EQ(body.value(QStringLiteral("description")).toString(), QStringLiteral("Finds bugs"));
        for (const char *key : {"name", "description", "content", "category", "is_active"}) {
            EXPECT_TRUE(body.contains(QString::fromLatin1(key))) << key;
        }
    }
    {
        SkillEditorViewModel editor(Mode::View, existing(QStringLiteral("code-review")));
        QSignalSpy created(&editor, &SkillEditorViewModel::createRequested);
        QSignalSpy updated(&editor, &SkillEditorViewModel::updateRequested);
        // Saving in View mode emits neither a create nor an update request.
        editor.save();
        EXPECT_TRUE(created.isEmpty());
        EXPECT_TRUE(updated.isEmpty());
    }
}

TEST(SkillEditorViewModelTest, DuplicatingCopiesTheViewedSkillNotTheForm)
{
    SkillEditorViewModel editor(Mode::View, existing(QStringLiteral("code-review")));
    QSignalSpy duplicated(&editor, &SkillEditorViewModel::duplicateRequested);
    QSignalSpy closed(&editor, &SkillEditorViewModel::closeRequested);
    // Duplicating works from the viewed skill. The name gains " (Copy)" and the slug gains
    // "-copy", while category and content are copied. The copy is made active although the
    // original is inactive.
    editor.duplicate();
    ASSERT_EQ(duplicated.size(), 1);
    const auto request = duplicated.first().first().value<SkillCreateRequest>();
    EXPECT_EQ(request.name, QStringLiteral("Code Review (Copy)"));
    EXPECT_EQ(request.slug, QStringLiteral("code-review-copy"));
    EXPECT_EQ(request.category, QStringLiteral("code"));
    EXPECT_EQ(request.content, QStringLiteral("Point out the bugs first."));
    EXPECT_TRUE(request.isActive);
    EXPECT_EQ(closed.size(), 1);

    // A View editor opened without a skill has nothing to copy, so duplicate emits nothing.
    SkillEditorViewModel fresh(Mode::View, std::nullopt);
    QSignalSpy nothing(&fresh, &SkillEditorViewModel::duplicateRequested);
    fresh.duplicate();
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(SkillEditorViewModelTest, ACategoryOutsideTheListIsShownAsItIs)
{
    Skill skill = existing(QStringLiteral("code-review"));
    skill.category = QStringLiteral("marketing");
    SkillEditorViewModel editor(Mode::Edit, skill);
    // With the unknown category there are eight choices. The editor's index points at one titled
    // from that category as Marketing, and index 0 picks video.
    const QVariantList choices = editor.categoryChoices();
    ASSERT_EQ(choices.size(), 8);
    EXPECT_EQ(choices.at(3).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Communication"));
    EXPECT_EQ(choices.at(editor.categoryIndex()).toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("Marketing"));
    editor.chooseCategory(0);
    EXPECT_EQ(editor.category(), QStringLiteral("video"));
}

} // namespace
