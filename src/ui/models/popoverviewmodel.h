#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppState;

// The popover's first screen: who is signed in and the balance, or a way to sign in, which opens the account tab of
// the settings window.
class PopoverViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY changed)
    Q_PROPERTY(QString creditsText READ creditsText NOTIFY changed)

public:
    // The settings tab that signing in opens.
    static constexpr int accountTab = 0;

    PopoverViewModel(AppState &appState, std::function<void()> openSettings, QObject *parent = nullptr);

    bool signedIn() const;
    // The name on the account, else its e-mail address.
    QString userName() const;
    QString userEmail() const;
    // "1 credit", "100 credits"
    QString creditsText() const;

    Q_INVOKABLE void signIn();

Q_SIGNALS:
    void changed();

private:
    AppState &m_appState;
    std::function<void()> m_openSettings;
};
