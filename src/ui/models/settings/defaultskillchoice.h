#pragma once

#include "ui/models/popover/pickerchoices.h"

#include <QHash>
#include <QObject>
#include <QString>

class AppState;
class SkillCatalog;
class UserDefaults;

// The "Default Skill" preference: the skill the improve shortcut starts with, at start and on every sign-in. It is
// chosen among automatic detection and the skills the backend offers the account, system and custom, as the
// dashboard's picker lists them; before a list has arrived (signed out, still loading) the backend's built-in skills
// are offered, and a stored custom skill shows by the name it last had. A stored skill that the account's list no
// longer holds is not used: the running choice falls back to automatic detection, and so does the picker. The
// stored value is kept, so that another account's list, or the skill coming back, decides anew.
class DefaultSkillChoice : public QObject
{
    Q_OBJECT

public:
    // Sets the starting skill of `appState`, and its current one, from the stored choice. Every collaborator must
    // outlive this object.
    DefaultSkillChoice(UserDefaults &defaults, AppState &appState, SkillCatalog &catalog, QObject *parent = nullptr);

    // The stored choice: a skill's slug, or "auto".
    QString stored() const;
    // The picker's entries and the one shown as chosen.
    PickerChoices choices() const;
    // The picker's entry at `index` was chosen: it is stored and starts the next sign-in; the skill in use now stays.
    void choose(int index);

Q_SIGNALS:
    // The choices or the chosen entry changed.
    void changed();

private:
    void skillsListed();
    bool isOffered(const QString &slug) const;

    UserDefaults &m_defaults;
    AppState &m_appState;
    SkillCatalog &m_catalog;
    // The name of every skill listed so far, by slug.
    QHash<QString, QString> m_skillNames;
};
