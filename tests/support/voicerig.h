#pragma once

#include "app/usernotifier.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakeaudiorecorder.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "fakes/fakepermissions.h"
#include "fakes/memoryuserdefaults.h"
#include "fakes/recordingdesktopnotifications.h"
#include "platform/notificationcenter.h"
#include "runtime/manualscheduler.h"
#include "ui/models/voice/voiceinputviewmodel.h"

#include <QTemporaryDir>

// The voice control's model over fakes: the recorder's platform, an input that exists, alerts, sound settings and
// the backend on a scripted transport, with a signed-in token; desktop notifications recorded, shown or not as the
// popover is (`popoverShown`); time on the manual clock.
struct VoiceRig
{
    VoiceRig()
    {
        permission.granted = true;
        client.setAccessToken(QStringLiteral("t"));
        voice.setTranscribedText(QStringLiteral("Draft from before"));
    }

    // Starts a recording at the input level `decibels` and lets `seconds` pass.
    void record(double seconds, float decibels)
    {
        voice.toggleRecording();
        recorders.latest().power = decibels;
        scheduler.advance(seconds);
    }

    QTemporaryDir directory;
    // Before the scheduler: its jobs may hold recorders.
    FakeAudioRecorders recorders;
    ManualScheduler scheduler;
    FakeRecordPermission permission;
    FakeWorkspace workspace;
    FakeAlerts alerts;
    NotificationCenter notifications;
    MemoryUserDefaults defaults;
    RecordingDesktopNotifications desktopNotifications;
    bool popoverShown = false;
    UserNotifier notifier{desktopNotifications, defaults, [this] { return popoverShown; }};
    AppState appState{scheduler};
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient client{QStringLiteral("http://127.0.0.1:8765"), transport, identity};
    PromptService prompts{client, appState};
    AudioRecordingManager recorder{{recorders, permission, workspace, scheduler, directory.path()}};
    VoiceInputViewModel voice{{recorder, prompts, alerts, notifications, notifier}};
};
