/*
 * Builds the popover view models on the real APIClient and PromptService, with a scripted fake
 * HTTP transport, a fake identity client, a fake pasteboard and a manual scheduler around them. A
 * test queues HTTP replies on the transport and drives AppState or a view model. It then runs the
 * scheduler so queued reactions happen, and inspects the requests the transport recorded. The
 * static body builders produce the JSON the backend client parses for a skill list, a model list,
 * one skill and an improve result. Each member is constructed from members declared above it,
 * ending with the dashboard and skills models taken from the popover.
 */
#pragma once

#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "runtime/manualscheduler.h"
#include "ui/models/popover/popoverviewmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The popover's models over the real backend client, answered by a scripted transport.
class PopoverFixture : public ::testing::Test
{
protected:
    // Gives the client an access token before any test runs; signIn only changes AppState and
    // never logs in through the client.
    PopoverFixture() { api.setAccessToken(u"token"_s); }

    // One row of a skill list reply, by default an active user skill; the three-field brace form
    // used across the tests relies on these defaults.
    struct Listed
    {
        QString id;
        QString name;
        QString slug;
        bool isSystem = false;
        bool isActive = true;
    };

    // Builds a skill list reply in the given order. The description comes from the name, so "Blog"
    // gives "Blog in short". Total is the row count, and both per-kind counts stay zero.
    static QByteArray skillsBody(const QList<Listed> &skills)
    {
        QJsonArray rows;
        for (const Listed &skill : skills) {
            rows.append(QJsonObject{{u"id"_s, skill.id},
                                    {u"name"_s, skill.name},
                                    {u"slug"_s, skill.slug},
                                    {u"description"_s, skill.name + u" in short"_s},
                                    {u"category"_s, u"text"_s},
                                    {u"is_active"_s, skill.isActive},
                                    {u"is_system"_s, skill.isSystem}});
        }
        return QJsonDocument(
                   QJsonObject{
                       {u"skills"_s, rows}, {u"total"_s, rows.size()}, {u"system_count"_s, 0}, {u"user_count"_s, 0}})
            .toJson();
    }

    // Builds a target model list in which each name is its id in upper case, so id "general" is
    // named "GENERAL".
    static QByteArray modelsBody(const QStringList &ids)
    {
        QJsonArray rows;
        for (const QString &id : ids) {
            rows.append(QJsonObject{{u"id"_s, id}, {u"name"_s, id.toUpper()}, {u"category"_s, u"chat"_s}});
        }
        return QJsonDocument(QJsonObject{{u"models"_s, rows}}).toJson();
    }

    // Builds a single skill detail reply whose name is "Skill " plus the id, so "s1" gives "Skill
    // s1", and whose is_active is always false.
    static QByteArray skillBody(const QString &id, const QString &slug,
                                const QString &content = u"Write it better, please."_s)
    {
        return QJsonDocument(QJsonObject{{u"id"_s, id},
                                         {u"name"_s, u"Skill "_s + id},
                                         {u"slug"_s, slug},
                                         {u"description"_s, u"What it does"_s},
                                         {u"category"_s, u"code"_s},
                                         {u"is_active"_s, false},
                                         {u"content"_s, content},
                                         {u"author"_s, u"me"_s},
                                         {u"version"_s, u"1"_s},
                                         {u"created_at"_s, u"2026-01-01T00:00:00Z"_s},
                                         {u"updated_at"_s, u"2026-01-01T00:00:00Z"_s}})
            .toJson();
    }

    // Builds an improve result carrying the given improved text and remaining credit balance;
    // every other field is fixed.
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

    // Signs a user in, answering the two list loads that follow with `skills` and `models`.
    void signIn(const QList<Listed> &skills, const QStringList &models, std::optional<QString> instructions = {})
    {
        // Replies are queued before the user changes, because the loads the sign-in triggers take
        // replies in queue order: skills first, then models.
        transport.reply(200, skillsBody(skills));
        transport.reply(200, modelsBody(models));
        state.updateUser(
            User{.id = u"u1"_s, .email = u"ada@example.com"_s, .userInstructions = std::move(instructions)});
        state.updateCredits(100);
        // Running pending work lets the popover react to the new user and send both loads, which
        // consume the two queued replies.
        scheduler.runPending();
    }

    // Parses the JSON body of the request recorded at index, counting from the first request of
    // the test.
    QJsonObject bodyOf(qsizetype index) const
    {
        return QJsonDocument::fromJson(transport.requests().at(index).body).object();
    }
    // Formats a recorded request as method, a space and path, such as "GET /api/v1/skills", for
    // comparison with expected lines.
    QByteArray requestLine(qsizetype index) const
    {
        return transport.requests().at(index).method + ' ' + transport.pathOf(index);
    }

    // Declared first because AppState and the pasteboard take it at construction, and members are
    // built in declaration order.
    ManualScheduler scheduler;
    AppState state{scheduler};
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient api{u"http://127.0.0.1:8765"_s, transport, identity};
    PromptService prompts{api, state};
    FakePasteboard pasteboard{scheduler};
    PopoverViewModel popover{state, prompts, pasteboard};
    // Taken from the popover after it is constructed, which the declaration order above
    // guarantees.
    DashboardViewModel &dashboard = *popover.dashboard();
    SkillsViewModel &skills = *popover.skills();
};
