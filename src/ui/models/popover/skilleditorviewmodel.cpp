/*
 * Form state for creating, editing or viewing one skill. Each change that can affect saving goes
 * through changingForm, which compares canSave before and after so canSaveChanged fires only on a
 * flip. Save and duplicate call no service here: they emit the form as a record, then request
 * closing. In create mode the slug follows the name as it is typed, and the content is measured in
 * graphemes, not UTF-16 units.
 */
#include "ui/models/popover/skilleditorviewmodel.h"

#include "ui/models/popover/pickerchoices.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

// The order here is the order of the category picker.
const QStringList SkillEditorViewModel::categories = {
    QStringLiteral("video"),  QStringLiteral("image"), QStringLiteral("text"),   QStringLiteral("communication"),
    QStringLiteral("social"), QStringLiteral("code"),  QStringLiteral("custom"),
};

const QString SkillEditorViewModel::contentTemplate =
    QStringLiteral("# [Skill Name]\n"
                   "\n"
                   "## Purpose\n"
                   "Describe what this skill does and when it should be used.\n"
                   "\n"
                   "## Instructions\n"
                   "When improving prompts with this skill, follow these guidelines:\n"
                   "\n"
                   "1. **Key aspect 1**: Description of what to focus on\n"
                   "2. **Key aspect 2**: Description of another focus area\n"
                   "3. **Key aspect 3**: Additional guidelines\n"
                   "\n"
                   "## Output Format\n"
                   "Describe the expected format of the improved prompt.\n"
                   "\n"
                   "## Examples\n"
                   "- Input: \"basic prompt\"\n"
                   "- Output: \"detailed, improved prompt with specific elements\"\n"
                   "\n"
                   "## Notes\n"
                   "Any additional context or special considerations.");

namespace {

// A category as the picker shows it: its first letter upper-cased.
QString categoryTitle(const QString &category)
{
    // "code" becomes "Code"; an empty category is returned as it is, so front() never runs on an
    // empty string.
    return category.isEmpty() ? category : category.front().toUpper() + category.mid(1);
}

// A category outside the seven, such as "music", becomes an eighth entry titled "Music".
PickerChoices categoryPickerChoices(const QString &current)
{
    QList<PickerChoice> offered;
    for (const QString &category : SkillEditorViewModel::categories) {
        offered.append({category, categoryTitle(category)});
    }
    // A skill made elsewhere may carry a category of its own; it shows as it is.
    return PickerChoices::of(std::move(offered), current, categoryTitle(current));
}

} // namespace

// The slug is set after the name on purpose. In create mode setName derives a slug, and setSlug
// then overwrites it with the existing one. The category is assigned directly because it plays no
// part in validity.
SkillEditorViewModel::SkillEditorViewModel(Mode mode, std::optional<Skill> existingSkill, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_existingSkill(std::move(existingSkill))
{
    if (m_existingSkill) {
        // Copied field by field as typing would, so the slug is checked: a slug that breaks the rule shows why.
        setName(m_existingSkill->name);
        setSlug(m_existingSkill->slug);
        setDescription(m_existingSkill->description);
        m_category = m_existingSkill->category;
        setContent(m_existingSkill->content);
        setActive(m_existingSkill->isActive);
    } else if (m_mode == Mode::Create) {
        // Only a new skill with nothing to copy starts from the template; its other fields keep
        // their defaults.
        setContent(contentTemplate);
    }
}

QString SkillEditorViewModel::title() const
{
    // View breaks out of the switch to the final return, so a value is returned for every mode.
    switch (m_mode) {
    case Mode::Create:
        return QStringLiteral("Create New Skill");
    case Mode::Edit:
        return QStringLiteral("Edit Skill");
    case Mode::View:
        break;
    }
    return QStringLiteral("View Skill");
}

QString SkillEditorViewModel::saveTitle() const
{
    return m_mode == Mode::Create ? QStringLiteral("Create Skill") : QStringLiteral("Save Changes");
}

template <typename Change>
void SkillEditorViewModel::changingForm(Change change)
{
    const bool couldSave = canSave();
    change();
    if (couldSave != canSave()) {
        Q_EMIT canSaveChanged();
    }
}

void SkillEditorViewModel::setName(const QString &name)
{
    if (m_name == name) {
        return;
    }
    changingForm([&] { m_name = name; });
    Q_EMIT nameChanged();
    // In create mode every name change re-derives the slug, so a slug edited by hand is replaced
    // by the next name keystroke.
    if (m_mode == Mode::Create) {
        setSlug(slugFromName(name));
    }
}

void SkillEditorViewModel::setSlug(const QString &slug)
{
    if (m_slug == slug) {
        return;
    }
    // The problem is worked out before the change, so slug and error update together in one step.
    // slugErrorChanged fires even when the message is unchanged.
    const QString problem = slugProblem(slug);
    changingForm([&] {
        m_slug = slug;
        m_slugError = problem;
    });
    Q_EMIT slugChanged();
    Q_EMIT slugErrorChanged();
}

void SkillEditorViewModel::setDescription(const QString &description)
{
    if (m_description == description) {
        return;
    }
    changingForm([&] { m_description = description; });
    Q_EMIT descriptionChanged();
}

QVariantList SkillEditorViewModel::categoryChoices() const
{
    return categoryPickerChoices(m_category).toVariantList();
}

int SkillEditorViewModel::categoryIndex() const
{
    return int(categoryPickerChoices(m_category).currentIndex);
}

void SkillEditorViewModel::chooseCategory(int index)
{
    const PickerChoices choices = categoryPickerChoices(m_category);
    // Out-of-range indices and picking the category already chosen, including the trailing extra
    // entry, do nothing.
    if (index < 0 || index >= choices.entries.size() || choices.entries.at(index).value == m_category) {
        return;
    }
    m_category = choices.entries.at(index).value;
    Q_EMIT categoryChanged();
}

void SkillEditorViewModel::setContent(const QString &content)
{
    if (m_content == content) {
        return;
    }
    changingForm([&] {
        m_content = content;
        // The grapheme count is computed once per change, not on every read of the counter.
        m_contentLength = perceivedLength(content);
    });
    Q_EMIT contentChanged();
}

void SkillEditorViewModel::setActive(bool active)
{
    if (m_isActive != active) {
        m_isActive = active;
        Q_EMIT isActiveChanged();
    }
}

QString SkillEditorViewModel::counterText() const
{
    // The left number is the grapheme count, so an emoji or an accented letter built from two code
    // points counts as one.
    return QStringLiteral("%1 / %2").arg(m_contentLength).arg(contentLimit);
}

bool SkillEditorViewModel::isValid() const
{
    // Nothing is trimmed: a text of spaces counts as filled.
    return !m_name.isEmpty() && !m_slug.isEmpty() && !m_description.isEmpty() && m_contentLength >= contentMinimum &&
           m_contentLength <= contentLimit && m_slugError.isEmpty();
}

void SkillEditorViewModel::save()
{
    // View mode never saves, whatever the form holds.
    if (m_mode == Mode::View || !canSave()) {
        return;
    }
    // Loading is true only while the signals below are delivered; directly connected receivers see
    // it set.
    changingForm([&] { m_isLoading = true; });
    if (m_mode == Mode::Create) {
        Q_EMIT createRequested({m_name, m_slug, m_description, m_category, m_content, m_isActive});
    } else {
        // The update record carries no slug, so editing never changes a skill's slug.
        Q_EMIT updateRequested({m_name, m_description, m_content, m_category, m_isActive});
    }
    Q_EMIT closeRequested();
    changingForm([&] { m_isLoading = false; });
}

void SkillEditorViewModel::duplicate()
{
    if (!m_existingSkill) {
        return;
    }
    // E.g. "Writer" / "writer" becomes "Writer (Copy)" / "writer-copy", always active, whatever
    // the original's state.
    Q_EMIT duplicateRequested({m_existingSkill->name + QStringLiteral(" (Copy)"),
                               m_existingSkill->slug + QStringLiteral("-copy"), m_existingSkill->description,
                               m_existingSkill->category, m_existingSkill->content, true});
    Q_EMIT closeRequested();
}

void SkillEditorViewModel::cancel()
{
    Q_EMIT closeRequested();
}

// Lower-cases, turns spaces into hyphens and drops every other non-alphanumeric character: "My
// Skill 2!" gives "my-skill-2". Non-ASCII letters such as "é" are kept, and slugProblem then
// reports them.
QString SkillEditorViewModel::slugFromName(const QString &name)
{
    QString slug;
    for (char32_t character : name.toLower().toUcs4()) {
        if (character == U' ') {
            character = U'-';
        }
        if (character == U'-' || QChar::isLetterOrNumber(character)) {
            slug.append(QString::fromUcs4(&character, 1));
        }
    }
    return slug;
}

QString SkillEditorViewModel::slugProblem(const QString &slug)
{
    // The whole slug: "$" alone would also let a final line break through.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9-]+")));
    // The empty case is checked first so it gets its own message rather than the pattern's.
    if (slug.isEmpty()) {
        return QStringLiteral("Slug is required");
    }
    if (!allowed.match(slug).hasMatch()) {
        return QStringLiteral("Only lowercase letters, numbers, and hyphens allowed");
    }
    return {};
}

// Counts grapheme clusters. Each toNextBoundary call returns the next boundary after the start,
// and -1 at the end, so "ab" counts 2 and an empty text 0.
qsizetype SkillEditorViewModel::perceivedLength(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}
