/*
 * Tests the improve flow from reading the selection to pasting the answer. The selection is read
 * directly, or by a copy keystroke when that fails; then sign-in is checked, a request is sent,
 * and the answer is pasted or left on the clipboard. Each test starts signed in, with the user's
 * clipboard holding a plain text entry whose return marks the end of a run. Per outcome the tests
 * compare the processing flag, the last error, the panel's events, posted keystrokes and sent
 * requests. A last test checks how skill and target choices become the request body.
 */
#include "appfixture.h"

#include <QJsonDocument>

#include <gmock/gmock.h>

namespace {

// One successful reply: skill_name "Code" appears in the success overlay, and credits_remaining 88
// becomes the state's credits.
const QByteArray improvedBody = R"({"original_text":"fix bug","improved_text":"Fix the bug in the parser.",
    "skill_used":"code","skill_name":"Code","tokens_used":12,"credits_remaining":88})";

class ImproveFlowTest : public ImproveFlowFixture
{
protected:
    ImproveFlowTest()
    {
        signIn();
        platform.selection = {SelectionRead::Outcome::Text, QStringLiteral("fix bug"), {}};
        // The user's own clipboard, which a successful run must give back after pasting.
        pasteboard.externalWrite(textContents("user's clipboard"));
    }

    // Runs one improvement and lets every deferred change land, but not the delayed hides and restores.
    void improve()
    {
        QCoro::Task<> running = flow.improveSelectedText();
        // Moving past the copy settle time first lets a run that falls back to copying read the
        // copied text before runTask drives the task to its end.
        scheduler.advance(AccessibilityManager::copySettleTime);
        runTask(std::move(running));
        scheduler.runPending();
    }
};

TEST_F(ImproveFlowTest, SuccessPastesTheImprovedTextAndReportsTheSkill)
{
    transport.reply(200, improvedBody);

    improve();

    // Only the paste keystroke is posted, because the selection was read without copying.
    EXPECT_EQ(keyboard.posted, QList<int>{KeyboardEvents::pasteKey});
    EXPECT_EQ(panel.events, (QStringList{QStringLiteral("open Processing Improving prompt..."),
                                         QStringLiteral("show Success Done! Using Code")}));
    EXPECT_EQ(state.credits(), 88);
    EXPECT_FALSE(state.isProcessing());
    EXPECT_FALSE(state.lastError());
    // Default choices send auto_detect true with no skill_slug and no target_model.
    EXPECT_EQ(QJsonDocument::fromJson(transport.requests().at(0).body).object(),
              QJsonDocument::fromJson(R"({"text":"fix bug","auto_detect":true,"stream":false})").object());
    // The user's clipboard is back within 0.3 s after the run.
    scheduler.advance(0.3);
    EXPECT_EQ(pasteboard.contents(), textContents("user's clipboard"));
}

// Each row starts signed in, trusted, with a selection and an earlier run's error kept in the state.
TEST_F(ImproveFlowTest, OutcomesThatStopBeforeTheRequest)
{
    struct Row
    {
        const char *name;
        std::function<void()> arrange;
        QStringList overlay;
        QList<int> keystrokes;
    };
    const QList<Row> rows = {
        {"untrusted", [&] { platform.trusted = false; }, {}, {}},
        {"no selection",
         [&] {
             // The read fails, so the run sends the copy keystroke; selectionInTarget stays null
             // from the reset, so the copy yields no text either.
             platform.selection = {SelectionRead::Outcome::NoFocusedElement, {}, QStringLiteral("x")};
         },
         {QStringLiteral("open Error No text selected")},
         {KeyboardEvents::copyKey}},
        {"empty selection and empty copy",
         [&] {
             platform.selection = {SelectionRead::Outcome::Text, QString(), {}};
             selectionInTarget = "";
         },
         {QStringLiteral("open Error No text selected")},
         {KeyboardEvents::copyKey}},
        // The capture comes before the sign-in check: the copy keystroke has been sent by the time the user reads
        // that they are signed out.
        {"signed out, selection only reachable by copying",
         [&] {
             platform.selection = {SelectionRead::Outcome::NoFocusedElement, {}, QStringLiteral("x")};
             selectionInTarget = "fix bug";
             state.updateUser(std::nullopt);
             scheduler.runPending();
         },
         {QStringLiteral("open Error Please sign in first")},
         {KeyboardEvents::copyKey}},
    };
    for (const Row &row : rows) {
        // Reset before each row so that its arrange changes only what it names; the earlier error
        // is set to prove that these stops leave lastError alone.
        platform.trusted = true;
        platform.selection = {SelectionRead::Outcome::Text, QStringLiteral("fix bug"), {}};
        selectionInTarget = nullptr;
        state.updateUser(User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com")});
        state.setLastError(QStringLiteral("earlier failure"));
        scheduler.runPending();
        panel.events.clear();
        keyboard.posted.clear();
        row.arrange();

        improve();

        EXPECT_EQ(panel.events, row.overlay) << row.name;
        // Element-wise: QList's operator== hands null pointers to memcmp when both lists are empty (Qt 6.4).
        EXPECT_THAT(keyboard.posted, ::testing::ElementsAreArray(row.keystrokes)) << row.name;
        EXPECT_TRUE(transport.requests().isEmpty()) << row.name;
        EXPECT_FALSE(state.isProcessing()) << row.name;
        // None of these stops clears or replaces an earlier error, unlike a run that reaches the
        // request.
        EXPECT_EQ(state.lastError(), QStringLiteral("earlier failure")) << row.name;
        // Five seconds let this row's delayed hides and restores finish before the next row
        // begins.
        scheduler.advance(5.0);
    }
    // Only the untrusted row asks for the permission, and it asks only once.
    EXPECT_EQ(platform.promptCount, 1);
}

TEST_F(ImproveFlowTest, EmptySelectionFallsBackToTheCopy)
{
    platform.selection = {SelectionRead::Outcome::Text, QString(), {}};
    selectionInTarget = "copied draft";
    transport.reply(200, improvedBody);

    improve();

    // An empty string read from the focused element counts as a failed read, not as a selection.
    EXPECT_TRUE(log.contains(u"Accessibility failed, trying clipboard method..."));
    EXPECT_EQ(keyboard.posted, (QList<int>{KeyboardEvents::copyKey, KeyboardEvents::pasteKey}));
    // The request carries the copied text, not the empty read.
    EXPECT_TRUE(transport.requests().at(0).body.contains("copied draft"));
}

TEST_F(ImproveFlowTest, TrustLostDuringTheRequestLeavesTheTextOnTheClipboard)
{
    // Runs when the request goes out, so trust is lost after the selection was read but before the
    // answer could be pasted.
    transport.onNextSend([&] { platform.trusted = false; });
    transport.reply(200, improvedBody);

    improve();
    scheduler.advance(5.0);

    // Without trust no paste is posted; the improved text stays on the clipboard even after five
    // seconds, the overlay says so, and no error is recorded.
    EXPECT_TRUE(keyboard.posted.isEmpty());
    EXPECT_EQ(pasteboard.string(), QStringLiteral("Fix the bug in the parser."));
    EXPECT_EQ(panel.events.at(1), QStringLiteral("show Success Copied to clipboard"));
    EXPECT_TRUE(log.contains(u"No accessibility permission"));
    EXPECT_FALSE(state.lastError());
}

// Every row follows a failed run whose error is still in the state. While the request is in flight the run is
// processing and that earlier error is gone; afterwards the state holds exactly this run's outcome.
TEST_F(ImproveFlowTest, RequestOutcomesAreShownAndKept)
{
    struct Row
    {
        const char *name;
        std::function<void()> script;
        QString shown;
        std::optional<QString> kept;
    };
    // shown is the overlay text after "show " and kept is the last error afterwards. A server's
    // detail is both shown and kept, while a failed connection or an unreadable answer shows a
    // general message but keeps the specific one.
    const QList<Row> rows = {
        {"insufficient credits", [&] { transport.reply(402); },
         QStringLiteral("Error Insufficient credits. Please upgrade your plan."),
         QStringLiteral("Insufficient credits. Please upgrade your plan.")},
        {"server message", [&] { transport.reply(500, R"({"detail":"Model overloaded"})"); },
         QStringLiteral("Error Model overloaded"), QStringLiteral("Model overloaded")},
        {"no connection", [&] { transport.fail(TransportError::Kind::CannotConnect); },
         QStringLiteral("Error Failed to improve prompt"), QStringLiteral("Could not connect to the server.")},
        {"unreadable answer", [&] { transport.reply(200, R"({"improved_text":"x"})"); },
         QStringLiteral("Error Failed to improve prompt"),
         QStringLiteral("The server's answer could not be read: \"originalText\" is missing.")},
        {"success", [&] { transport.reply(200, improvedBody); }, QStringLiteral("Success Done! Using Code"),
         std::nullopt},
    };
    for (const Row &row : rows) {
        state.setLastError(QStringLiteral("earlier failure"));
        panel.events.clear();
        keyboard.posted.clear();
        std::optional<std::pair<bool, std::optional<QString>>> inFlight;
        // Stays empty until a request goes out, so the ASSERT_TRUE below also proves that a
        // request was sent.
        transport.onNextSend([&] { inFlight = std::pair(state.isProcessing(), state.lastError()); });
        row.script();

        improve();

        ASSERT_TRUE(inFlight) << row.name;
        EXPECT_TRUE(inFlight->first) << row.name << ": processing while the request is in flight";
        EXPECT_EQ(inFlight->second, std::nullopt) << row.name << ": the earlier error is cleared at the start";
        EXPECT_EQ(panel.events.last(), QStringLiteral("show ") + row.shown) << row.name;
        EXPECT_EQ(state.lastError(), row.kept) << row.name;
        EXPECT_FALSE(state.isProcessing()) << row.name;
        // Only a run that keeps no error pastes.
        EXPECT_EQ(keyboard.posted, row.kept ? QList<int>{} : QList<int>{KeyboardEvents::pasteKey}) << row.name;
        scheduler.advance(5.0);
    }
}

TEST_F(ImproveFlowTest, OverlappingRunsBothCompleteAndRestoreTheUsersClipboard)
{
    transport.reply(200, improvedBody);
    transport.reply(200, improvedBody);

    // Both runs start before time moves, so the second begins while the first is still in
    // progress.
    QCoro::Task<> first = flow.improveSelectedText();
    QCoro::Task<> second = flow.improveSelectedText();
    scheduler.advance(AccessibilityManager::copySettleTime);
    runTask(std::move(first));
    runTask(std::move(second));
    scheduler.advance(5.0);

    EXPECT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(keyboard.posted, (QList<int>{KeyboardEvents::pasteKey, KeyboardEvents::pasteKey}));
    EXPECT_FALSE(state.isProcessing());
    // The clipboard that comes back is the user's entry, not one either run wrote.
    EXPECT_EQ(pasteboard.contents(), textContents("user's clipboard"));
}

TEST(ImproveRequest, ChoicesMapToTheBodyByExactMatch)
{
    const QList<QPair<QPair<const char *, const char *>, const char *>> rows = {
        {{"auto", "general"}, R"({"text":"t","auto_detect":true,"stream":false})"},
        {{"Auto", "general"}, R"({"text":"t","skill_slug":"Auto","auto_detect":false,"stream":false})"},
        {{"", "General"},
         R"({"text":"t","skill_slug":"","auto_detect":false,"stream":false,"target_model":"General"})"},
        {{"code", "midjourney"},
         R"({"text":"t","skill_slug":"code","auto_detect":false,"stream":false,"target_model":"midjourney"})"},
    };
    // Matching is case-sensitive. Only exactly "auto" turns on auto_detect and drops skill_slug,
    // and only exactly "general" drops target_model. "Auto" and "General" are sent as given, and
    // an empty skill still goes out as skill_slug "".
    for (const auto &[choices, expected] : rows) {
        const PromptRequest request = ImproveFlow::requestFor(QStringLiteral("t"), QString::fromLatin1(choices.first),
                                                              QString::fromLatin1(choices.second));
        EXPECT_EQ(request.toJson(), QJsonDocument::fromJson(expected).object()) << expected;
    }
}

} // namespace
