#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

class AppState;
class Pasteboard;
class PromptService;
class SkillCatalog;

// The dashboard of the popover: the prompt typed or dictated, the skill and target model to improve it with, the
// improvement by hand and its result, and the error row, which also shows what went wrong on the skills tab.
class DashboardViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(QString outputText READ outputText NOTIFY outputTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canImprove READ canImprove NOTIFY canImproveChanged)
    Q_PROPERTY(QString improveTitle READ improveTitle NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString selectedSkill READ selectedSkill NOTIFY skillChoicesChanged)
    Q_PROPERTY(QVariantList skillChoices READ skillChoices NOTIFY skillChoicesChanged)
    Q_PROPERTY(int skillIndex READ skillIndex NOTIFY skillChoicesChanged)
    Q_PROPERTY(QVariantList modelChoices READ modelChoices NOTIFY modelChoicesChanged)
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY modelChoicesChanged)
    Q_PROPERTY(bool instructionsEnabled READ instructionsEnabled NOTIFY instructionsEnabledChanged)

public:
    static inline const QString automaticSkillTitle = QStringLiteral("Auto-detect");

    // Every collaborator must outlive this object.
    DashboardViewModel(AppState &appState, PromptService &prompts, SkillCatalog &catalog, Pasteboard &pasteboard,
                       QObject *parent = nullptr);

    const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    const QString &outputText() const { return m_outputText; }
    bool isLoading() const { return m_isLoading; }
    // An empty prompt cannot be improved; one of only spaces can, and is sent as it is.
    bool canImprove() const { return !m_inputText.isEmpty() && !m_isLoading; }
    QString improveTitle() const;
    const QString &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    // The chosen skill's slug; "auto" is automatic detection. The dashboard's own choice, not the one the improve
    // shortcut uses.
    const QString &selectedSkill() const { return m_selectedSkill; }
    void setSelectedSkill(const QString &slug);
    QVariantList skillChoices() const;
    int skillIndex() const;
    QVariantList modelChoices() const;
    int modelIndex() const;
    // The signed-in user keeps personal instructions that the backend applies.
    bool instructionsEnabled() const;

    // The picker entry at `index` of the skill or model choices was chosen.
    Q_INVOKABLE void chooseSkill(int index);
    Q_INVOKABLE void chooseTargetModel(int index);
    // Improves the prompt as typed with the chosen skill and target model.
    Q_INVOKABLE void improve();
    // Puts the improved prompt on the clipboard as plain text.
    Q_INVOKABLE void copyResult();

Q_SIGNALS:
    void inputTextChanged();
    void outputTextChanged();
    void isLoadingChanged();
    void canImproveChanged();
    void errorMessageChanged();
    void skillChoicesChanged();
    void modelChoicesChanged();
    void instructionsEnabledChanged();

private:
    QCoro::Task<> runImprovement(QString text, std::optional<QString> skill, std::optional<QString> targetModel);
    void setLoading(bool loading);
    void rememberSkillNames();

    AppState &m_appState;
    PromptService &m_prompts;
    SkillCatalog &m_catalog;
    Pasteboard &m_pasteboard;
    QString m_inputText;
    QString m_outputText;
    bool m_isLoading = false;
    QString m_errorMessage;
    QString m_selectedSkill;
    // The name of every skill listed so far, by slug: a chosen skill that leaves the list is still shown by name.
    QHash<QString, QString> m_skillNames;
};
