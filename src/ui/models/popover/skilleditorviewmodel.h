#pragma once

#include "backend/wire/skillrecords.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The skill editor sheet: creates a skill, edits one of the user's own, or shows a system skill read-only with a
// way to copy it into a new one of the user's own. It only collects and checks the form; what it asks for goes out
// through its signals, and the popover talks to the backend. A fresh one is made each time the sheet opens.
class SkillEditorViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isViewMode READ isViewMode CONSTANT)
    Q_PROPERTY(bool fieldsEditable READ fieldsEditable CONSTANT)
    Q_PROPERTY(bool slugEditable READ slugEditable CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QVariantList categoryChoices READ categoryChoices NOTIFY categoryChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY categoryChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    Q_PROPERTY(QString slugError READ slugError NOTIFY slugErrorChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY contentChanged)
    Q_PROPERTY(bool contentOverLimit READ contentOverLimit NOTIFY contentChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    enum class Mode
    {
        Create,
        Edit,
        View,
    };
    Q_ENUM(Mode)

    // Content length is counted in characters as the user sees them.
    static constexpr qsizetype contentLimit = 50000;
    static constexpr qsizetype contentMinimum = 10;
    static const QStringList categories;
    // What a new skill's instructions start as.
    static const QString contentTemplate;

    SkillEditorViewModel(Mode mode, std::optional<Skill> existingSkill, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    QString title() const;
    bool isViewMode() const { return m_mode == Mode::View; }
    bool fieldsEditable() const { return m_mode != Mode::View; }
    bool slugEditable() const { return m_mode == Mode::Create; }
    QString saveTitle() const;

    const QString &name() const { return m_name; }
    // In create mode the slug follows every change of the name.
    void setName(const QString &name);
    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    const QString &description() const { return m_description; }
    void setDescription(const QString &description);
    const QString &category() const { return m_category; }
    QVariantList categoryChoices() const;
    int categoryIndex() const;
    const QString &content() const { return m_content; }
    void setContent(const QString &content);
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    const QString &slugError() const { return m_slugError; }
    // "547 / 50000"
    QString counterText() const;
    bool contentOverLimit() const { return m_contentLength > contentLimit; }
    bool isValid() const;
    bool canSave() const { return isValid() && !m_isLoading; }

    Q_INVOKABLE void chooseCategory(int index);
    // Hands the form to the popover as a new or changed skill, and closes.
    Q_INVOKABLE void save();
    // Asks for a new skill of the user's own copied from the viewed one, and closes.
    Q_INVOKABLE void duplicate();
    Q_INVOKABLE void cancel();

    // The slug a name gives: lower-cased, spaces as hyphens, and only letters, numbers and hyphens kept.
    static QString slugFromName(const QString &name);
    // Why `slug` cannot be used; empty when it can.
    static QString slugProblem(const QString &slug);
    // How many characters the user sees in `text`.
    static qsizetype perceivedLength(const QString &text);

Q_SIGNALS:
    void nameChanged();
    void slugChanged();
    void descriptionChanged();
    void categoryChanged();
    void contentChanged();
    void isActiveChanged();
    void slugErrorChanged();
    void canSaveChanged();
    void createRequested(const SkillCreateRequest &request);
    void updateRequested(const SkillUpdateRequest &request);
    void duplicateRequested(const SkillCreateRequest &request);
    // The sheet should close.
    void closeRequested();

private:
    // Runs `change`, then tells views whether the save button's state moved.
    template <typename Change>
    void changingForm(Change change);

    const Mode m_mode;
    const std::optional<Skill> m_existingSkill;
    QString m_name;
    QString m_slug;
    QString m_description;
    QString m_category = QStringLiteral("custom");
    QString m_content;
    qsizetype m_contentLength = 0;
    bool m_isActive = true;
    QString m_slugError;
    bool m_isLoading = false;
};
