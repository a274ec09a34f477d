#pragma once

#include "app/feedupdater.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "runtime/manualscheduler.h"
#include "ui/models/updatewindowmodel.h"

// The update window's model over an updater of version 0.1.0 whose feed answers from a script, on the manual
// clock; download pages open in a fake desktop.
struct UpdateWindowRig
{
    ManualScheduler scheduler;
    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FeedUpdater updater{transport, scheduler, QUrl(QStringLiteral("http://127.0.0.1:8765/updates/feed.json")),
                        QStringLiteral("0.1.0")};
    UpdateWindowModel model{updater, workspace};

    // A check the user asks for, answered with `status` and `body`.
    void checkWithAnswer(int status, const QByteArray &body)
    {
        transport.reply(status, body);
        model.checkAgain();
        scheduler.runPending();
    }
};
