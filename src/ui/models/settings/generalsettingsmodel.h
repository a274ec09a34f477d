#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class DefaultSkillChoice;
class LaunchAtLogin;
class UserDefaults;

// The General tab's preferences and footer. "Launch at Login" is the desktop's autostart entry itself (the switch
// shows whether it exists, read again each time the tab is shown); "Show Notifications" is stored in the user
// defaults, where the notifications read it; "Default Skill" is the skill the improve shortcut starts with, among
// the skills the account is offered (DefaultSkillChoice).
class GeneralSettingsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString launchAtLoginProblem READ launchAtLoginProblem NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showNotifications READ showNotifications WRITE setShowNotifications NOTIFY showNotificationsChanged)
    // The picker's entries, each {value, title}.
    Q_PROPERTY(QVariantList defaultSkillChoices READ defaultSkillChoices NOTIFY defaultSkillChanged)
    Q_PROPERTY(int defaultSkillIndex READ defaultSkillIndex WRITE setDefaultSkillIndex NOTIFY defaultSkillChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString build READ build CONSTANT)
    Q_PROPERTY(QString licence READ licence CONSTANT)
    Q_PROPERTY(QString projectUrl READ projectUrl CONSTANT)

public:
    // What the build says about itself, shown in the footer and the About window.
    struct BuildFacts
    {
        QString version; // empty reads "1.0"
        QString build;   // empty reads "1"
        QString licence;
        QString projectUrl;
    };

    // `showAbout` opens the About window.
    GeneralSettingsModel(UserDefaults &defaults, LaunchAtLogin &launchAtLogin, DefaultSkillChoice &defaultSkill,
                         BuildFacts facts, std::function<void()> showAbout, QObject *parent = nullptr);

    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool enabled);
    // Set when the last change could not be made; the switch then shows the state that is in effect.
    const QString &launchAtLoginProblem() const { return m_launchAtLoginProblem; }
    bool showNotifications() const;
    void setShowNotifications(bool show);
    QVariantList defaultSkillChoices() const;
    int defaultSkillIndex() const;
    void setDefaultSkillIndex(int index);
    // "Version 0.1.0 (12)"
    QString versionText() const;
    const QString &version() const { return m_facts.version; }
    const QString &build() const { return m_facts.build; }
    const QString &licence() const { return m_facts.licence; }
    const QString &projectUrl() const { return m_facts.projectUrl; }

    // The tab came on screen: the autostart entry is looked at again.
    Q_INVOKABLE void tabShown();
    Q_INVOKABLE void showAbout();

Q_SIGNALS:
    void launchAtLoginChanged();
    void showNotificationsChanged();
    void defaultSkillChanged();

private:
    UserDefaults &m_defaults;
    LaunchAtLogin &m_launchAtLoginEntry;
    DefaultSkillChoice &m_defaultSkill;
    BuildFacts m_facts;
    std::function<void()> m_showAbout;
    bool m_launchAtLogin = false;
    QString m_launchAtLoginProblem;
};
