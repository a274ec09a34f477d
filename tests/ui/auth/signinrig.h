#pragma once

#include "auth/authservice.h"
#include "auth/supabasemanager.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "fakes/fakekeychain.h"
#include "fakes/fakewebauthsession.h"
#include "runtime/manualscheduler.h"
#include "ui/models/auth/signinflows.h"

// The sign-in screens' services over fakes at the seams: a scripted identity client and provider window, the
// manual clock. `flows` is what the screens reach as `SignInFlows`.
struct SignInRig
{
    ManualScheduler scheduler;
    AppState appState{scheduler};
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient api{QStringLiteral("http://127.0.0.1:8765"), transport, identity};
    PromptService prompts{api, appState};
    FakeWebAuthSession webAuth;
    SupabaseManager supabase{identity, api, appState, prompts, webAuth};
    FakeKeychain keychain;
    AuthService auth{identity, appState, api, keychain};
    int settingsOpened = 0;
    SignInFlows flows{SignInServices{appState, supabase, auth, scheduler, [this] { ++settingsOpened; }}};
};
