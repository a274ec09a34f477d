#pragma once

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

class AppState;
class PromptService;

// The Instructions tab: the personal instructions the backend applies to every generation, edited and saved to the
// profile. Counted as the user sees characters (grapheme clusters); more than maxLength cannot be saved, though
// typing is not limited. The text is reloaded from the signed-in user each time the tab is shown.
class InstructionsSettingsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY instructionsChanged)
    Q_PROPERTY(int count READ count NOTIFY instructionsChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY instructionsChanged)
    Q_PROPERTY(bool isOverLimit READ isOverLimit NOTIFY instructionsChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY instructionsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString saveMessage READ saveMessage NOTIFY stateChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY stateChanged)

public:
    static constexpr int maxLength = 2000;

    InstructionsSettingsModel(AppState &appState, PromptService &prompts, QObject *parent = nullptr);

    const QString &instructions() const { return m_instructions; }
    void setInstructions(const QString &instructions);
    // User-perceived characters.
    int count() const { return m_count; }
    // "0/2000"
    QString counterText() const;
    bool isOverLimit() const { return m_count > maxLength; }
    bool canClear() const { return !m_instructions.isEmpty(); }
    bool canSave() const { return !m_isSaving && !isOverLimit(); }
    bool isSaving() const { return m_isSaving; }
    // "Saved successfully" or "Error: " and the reason; empty until the first save.
    const QString &saveMessage() const { return m_saveMessage; }
    bool saveFailed() const { return m_saveMessage.contains(QStringLiteral("Error")); }

    // The tab came on screen: the stored instructions replace any unsaved edit.
    Q_INVOKABLE void tabShown();
    // Empties the text only: nothing is sent and the last message stays.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void instructionsChanged();
    void stateChanged();

private:
    QCoro::Task<> saveInstructions(QString instructions);
    void setSaving(bool saving, QString message);

    AppState &m_appState;
    PromptService &m_prompts;
    QString m_instructions;
    int m_count = 0;
    bool m_isSaving = false;
    QString m_saveMessage;
};
