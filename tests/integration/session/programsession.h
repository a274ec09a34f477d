#pragma once

#include "../gotrue/wordloomserverprocess.h"
#include "auth/authlinkpresenter.h"
#include "auth/authservice.h"
#include "auth/deeplinkhandler.h"
#include "auth/gotrue/gotrueclient.h"
#include "auth/keychainauthstorage.h"
#include "auth/supabasemanager.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakewebauthsession.h"
#include "platform/linux/secretservicekeychain.h"
#include "platform/qtnetwork/qnetworkhttptransport.h"
#include "runtime/qtscheduler.h"
#include "support/taskoutcome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUuid>

#include <functional>

// Counts the times an auth link brought up the account.
class CountingPresenter : public AuthLinkPresenter
{
public:
    void presentAccountAfterAuthLink() override { ++presented; }
    int presented = 0;
};

// Everything one run of the program builds for its session, over one keychain service name.
struct ProgramSession
{
    explicit ProgramSession(const QString &origin, const QString &keychainService)
        : storage(keychainService, keychain)
        , client(QUrl(origin), QStringLiteral("local-anon-key"), transport, storage, scheduler)
        , api(origin, transport, client)
        , prompts(api, state)
        , manager(client, api, state, prompts, webAuth)
        , auth(client, state, api, keychain)
        , deepLinks(client, manager, state, presenter)
    {
        manager.startAuthListener();
        runTask(client.start());
    }

    QtScheduler scheduler;
    QNetworkHttpTransport transport;
    SecretServiceKeychain keychain;
    KeychainAuthStorage storage;
    GoTrueClient client;
    AppState state{scheduler};
    APIClient api;
    PromptService prompts;
    FakeWebAuthSession webAuth;
    SupabaseManager manager;
    AuthService auth;
    CountingPresenter presenter;
    DeepLinkHandler deepLinks;
};

// Runs the event loop until `condition` holds or ten seconds have passed.
inline bool eventually(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

// A keychain service of the test's own, so runs never see each other's sessions.
inline QString privateKeychainService()
{
    return QStringLiteral("lumora.test.") + QUuid::createUuid().toString(QUuid::Id128);
}
