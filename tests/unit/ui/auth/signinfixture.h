#pragma once

#include "auth/authservice.h"
#include "fakes/fakekeychain.h"
#include "support/qtprinters.h"
#include "ui/models/auth/signinflowmodel.h"
#include "unit/auth/sessionfixture.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

// A sign-in screen's flow over the real session manager and auth service, with a scripted identity client, a
// scripted provider window and the manual clock.
class SignInFixture : public SessionFixture
{
protected:
    static inline const QString ada = QStringLiteral("ada@example.com");

    std::unique_ptr<SignInFlowModel> flow(SignInSurface surface)
    {
        return std::make_unique<SignInFlowModel>(
            surface, SignInServices{state, manager, auth, scheduler, [this] { ++settingsOpened; }});
    }

    // The AppState flows land on a later turn of the main loop.
    void settle() { scheduler.runPending(); }

    // The identity client's calls of `operation`, each as "operation arg1 arg2 ...".
    QStringList callsOf(const QString &operation) const
    {
        return identity.calls().filter(QRegularExpression(QLatin1Char('^') + operation + QStringLiteral("\\b")));
    }

    FakeKeychain keychain;
    AuthService auth{identity, state, api, keychain};
    int settingsOpened = 0;
};
