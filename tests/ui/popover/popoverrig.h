/*
 * Builds the popover's view model over a held HTTP transport, a fake identity client and a manual
 * scheduler, so a test chooses each backend answer and decides when queued work runs. A test
 * queues replies on the transport, changes the app state, and then calls scheduler.runPending.
 * signIn follows that order for a user with instructions and 42 credits. CountingShell stands in
 * for the shell behind ShellViewModel and only counts requests for the settings window.
 */
#pragma once

#include "app/shellactions.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakeidentityclient.h"
#include "heldhttptransport.h"
#include "runtime/manualscheduler.h"
#include "ui/models/popover/popoverviewmodel.h"
#include "ui/models/shellviewmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// The shell as the popover's settings buttons see it: counts the requests to show the settings window.
class CountingShell : public ShellActions
{
public:
    // Number of showSettingsWindow calls, which tests compare with the number of presses that
    // should open settings.
    int shown = 0;
    void showSettingsWindow() override { ++shown; }
};

// Everything the popover's view needs, over a scripted backend: its model, the shell and the clipboard.
struct PopoverRig
{
    // Gives the API client an access token before any test step runs.
    PopoverRig() { api.setAccessToken(u"token"_s); }

    // A signed-in user with the standard lists.
    void signIn(std::optional<QString> instructions = u"Be brief."_s)
    {
        // The list replies are queued before the user changes, so any load the change schedules
        // finds its answers already waiting when runPending runs it.
        answerListLoads();
        state.updateUser(User{.id = u"u1"_s, .email = u"ada@example.com"_s, .userInstructions = instructions});
        state.updateCredits(42);
        scheduler.runPending();
    }

    // Answers the next load of the lists: three skills (two system ones, one inactive custom one) and three target
    // models, none of them "general".
    void answerListLoads()
    {
        QJsonArray skills;
        // Appends one skill to skills, with a description built from the name: "Code Review" gets
        // "What Code Review is good for".
        const auto skill = [&](const char *id, const char *name, const char *slug, bool system, bool active) {
            skills.append(
                QJsonObject{{u"id"_s, QString::fromLatin1(id)},
                            {u"name"_s, QString::fromLatin1(name)},
                            {u"slug"_s, QString::fromLatin1(slug)},
                            {u"description"_s, QStringLiteral("What %1 is good for").arg(QLatin1String(name))},
                            {u"category"_s, u"text"_s},
                            {u"is_active"_s, active},
                            {u"is_system"_s, system}});
        };
        skill("c1", "Release Notes", "release-notes", false, false);
        skill("s1", "Code Review", "code-review", true, true);
        skill("s2", "Image Prompt", "image-prompt", true, true);
        // The skills reply is queued on the transport's script ahead of the models reply.
        transport.script.reply(200, listBody(skills));
        QJsonArray models;
        for (const char *name : {"ChatGPT", "Claude", "Midjourney"}) {
            // Each model's id is its name in lower case, and every model is in the chat category.
            models.append(QJsonObject{{u"id"_s, QString::fromLatin1(name).toLower()},
                                      {u"name"_s, QString::fromLatin1(name)},
                                      {u"category"_s, u"chat"_s}});
        }
        transport.script.reply(200, QJsonDocument(QJsonObject{{u"models"_s, models}}).toJson());
    }

    // A skills list answer.
    static QByteArray listBody(const QJsonArray &skills = {})
    {
        // total follows the array's size, but system_count and user_count stay 0 whatever the
        // array holds. With the default empty array the total is 0 as well.
        return QJsonDocument(QJsonObject{{u"skills"_s, skills},
                                         {u"total"_s, skills.size()},
                                         {u"system_count"_s, 0},
                                         {u"user_count"_s, 0}})
            .toJson();
    }

    // An improve-text answer in which only the improved text and the remaining credits vary; the
    // original text, skill and token count are fixed.
    static QByteArray improvedBody(const QString &improved, qint64 creditsLeft)
    {
        return QJsonDocument(QJsonObject{{u"original_text"_s, u"a"_s},
                                         {u"improved_text"_s, improved},
                                         {u"skill_used"_s, u"text"_s},
                                         {u"skill_name"_s, u"Text"_s},
                                         {u"tokens_used"_s, 3},
                                         {u"credits_remaining"_s, creditsLeft}})
            .toJson();
    }

    // A single skill's answer. system only chooses between the two names, and the skill is always
    // active with the same description and content.
    static QByteArray skillBody(const char *id, const char *slug, bool system)
    {
        return QJsonDocument(QJsonObject{{u"id"_s, QString::fromLatin1(id)},
                                         {u"name"_s, system ? u"Code Review"_s : u"Release Notes"_s},
                                         {u"slug"_s, QString::fromLatin1(slug)},
                                         {u"description"_s, u"Reviews code changes"_s},
                                         {u"category"_s, u"code"_s},
                                         {u"is_active"_s, true},
                                         {u"content"_s, u"# Code Review\n\nPoint out bugs first."_s},
                                         {u"author"_s, u"Lumora"_s},
                                         {u"version"_s, u"1"_s},
                                         {u"created_at"_s, u"2026-01-01T00:00:00Z"_s},
                                         {u"updated_at"_s, u"2026-01-01T00:00:00Z"_s}})
            .toJson();
    }

    // Members are built in declaration order, and each later member takes earlier ones in its
    // constructor: state and pasteboard need scheduler, api needs transport and identity, prompts
    // needs api and state. Destruction runs in reverse, so popover goes before the services it
    // holds.
    ManualScheduler scheduler;
    AppState state{scheduler};
    HeldHttpTransport transport;
    FakeIdentityClient identity;
    APIClient api{u"http://127.0.0.1:8765"_s, transport, identity};
    PromptService prompts{api, state};
    FakePasteboard pasteboard{scheduler};
    PopoverViewModel popover{state, prompts, pasteboard};
    CountingShell shell;
    ShellViewModel shellView{shell};
};
