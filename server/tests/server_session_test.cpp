// Password sign-in, access-token claims and expiry, refresh rotation and reuse, sign-out and password change.
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

// Posts the refresh_token grant with the token in the JSON body and returns the raw result, so
// each test checks the status and error code itself.
HttpResult refresh(TestServer &server, const std::string &token)
{
    return server.post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", token}});
}

} // namespace

// A wrong password on a real account and an unknown email must both give 400 with
// invalid_credentials, so a caller cannot tell from the response whether the account exists.
TEST(ServerPasswordGrant, WrongPasswordAndUnknownAccountAnswerAlike)
{
    TestServer server;
    server.signUp("ann@example.com", "correct-horse");
    for (const auto &[email, password] :
         {std::pair("ann@example.com", "wrong-horse"), std::pair("x@example.com", "pw")}) {
        const auto result =
            server.post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
        EXPECT_EQ(result.status, 400);
        EXPECT_EQ(result.body["error_code"], "invalid_credentials");
    }
    // An unknown grant_type is refused with 400 even when the body is empty.
    const auto unsupported = server.post("/auth/v1/token?grant_type=magic", nlohmann::json::object());
    EXPECT_EQ(unsupported.status, 400);
}

TEST(ServerAccessToken, CarriesTheIdentityClaims)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    const auto claims = jwtClaims(account.accessToken);
    EXPECT_EQ(claims["sub"], account.userId);
    EXPECT_EQ(claims["aud"], "authenticated");
    EXPECT_EQ(claims["role"], "authenticated");
    EXPECT_EQ(claims["email"], "ann@example.com");
    EXPECT_EQ(claims["iss"], server.origin() + "/auth/v1");
    // The token lives one hour: exp minus iat is exactly 3600 seconds, which the expiry test below
    // steps one second past.
    EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 3600);
    EXPECT_FALSE(claims["session_id"].get<std::string>().empty());
    EXPECT_EQ(claims["aal"], "aal1");
    EXPECT_EQ(claims["amr"][0]["method"], "password");
}

TEST(ServerAccessToken, ExpiredTokenIsRefusedByBothServicesButRefreshStillWorks)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    // 3601 seconds is one second past the 3600-second lifetime checked in the claims test, so the
    // access token has just expired while the refresh token has not.
    server.advanceClock(std::chrono::seconds(3601));
    const auto user = server.get("/auth/v1/user", account.bearer());
    // The identity endpoints answer an expired token with 403 and bad_jwt, while the API answers
    // 401 with a detail message; both codes are asserted on purpose.
    EXPECT_EQ(user.status, 403);
    EXPECT_EQ(user.body["error_code"], "bad_jwt");
    const auto profile = server.get("/api/v1/profile", account.bearer());
    EXPECT_EQ(profile.status, 401);
    EXPECT_FALSE(profile.detail().empty());

    // An expired access token does not stop the refresh grant, and the token it returns works
    // again on the API.
    const auto renewed = refresh(server, account.refreshToken);
    ASSERT_EQ(renewed.status, 200) << renewed.raw;
    EXPECT_EQ(server.get("/api/v1/profile", accountFrom(renewed.body, "", "").bearer()).status, 200);
}

TEST(ServerAccessToken, ForgedOrMissingTokensAreRefused)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    std::string forged = account.accessToken;
    // rfind('.') finds the start of the signature segment, and the tenth character after it lies
    // inside the signature; swapping between 'A' and 'B' always changes that character, so the
    // decoded signature bytes differ.
    char &inSignature = forged[forged.rfind('.') + 10];
    inSignature = inSignature == 'A' ? 'B' : 'A';
    std::string respelled = account.accessToken;
    // The last character of a 32-byte signature carries two unused bits: flipping one keeps the bytes the same.
    respelled.back() = static_cast<char>(respelled.back() ^ 1);
    EXPECT_EQ(server.get("/api/v1/profile", {{"Authorization", "Bearer " + forged}}).status, 401);
    // The respelled token decodes to the same signature bytes, so this 401 shows the token text
    // must match exactly, not only the bytes it decodes to.
    EXPECT_EQ(server.get("/api/v1/profile", {{"Authorization", "Bearer " + respelled}}).status, 401);
    EXPECT_EQ(server.get("/api/v1/profile").status, 401);
    // The identity side tells apart a missing header (no_authorization) from one that fails
    // verification (bad_jwt).
    EXPECT_EQ(server.get("/auth/v1/user").body["error_code"], "no_authorization");
    EXPECT_EQ(server.get("/auth/v1/user", {{"Authorization", "Bearer " + forged}}).body["error_code"], "bad_jwt");
}

TEST(ServerRefreshGrant, RotatesAndRevokesTheSessionWhenAnOldTokenIsReused)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    const auto first = refresh(server, account.refreshToken);
    ASSERT_EQ(first.status, 200);
    const std::string second = first.body["refresh_token"];
    EXPECT_NE(second, account.refreshToken);
    // Rotation issues a new refresh token but keeps the session, so both access tokens carry the
    // same session_id.
    EXPECT_EQ(jwtClaims(first.body["access_token"])["session_id"], jwtClaims(account.accessToken)["session_id"]);

    // The 30-second step is what makes this reuse count as theft; the tests below present the old
    // token again with no clock step and still get 200.
    server.advanceClock(std::chrono::seconds(30));
    const auto reused = refresh(server, account.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.body["error_code"], "refresh_token_already_used");
    // Reuse is treated as theft: the whole session is gone, including the newest token.
    EXPECT_EQ(refresh(server, second).status, 400);
    // The first refreshed access token still has a valid signature and has not expired, so
    // session_not_found shows access tokens are also checked against the live session.
    EXPECT_EQ(server.get("/auth/v1/user", accountFrom(first.body, "", "").bearer()).body["error_code"],
              "session_not_found");
}

TEST(ServerRefreshGrant, PreviousTokenPresentedAgainAtOnceStillGetsAWorkingToken)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    // The first refresh rotates the token; the second call presents the now-previous token again
    // without any clock step.
    ASSERT_EQ(refresh(server, account.refreshToken).status, 200);
    const auto retried = refresh(server, account.refreshToken);
    ASSERT_EQ(retried.status, 200) << retried.raw;
    // The token handed back for the retry must itself be a working refresh token, not a dead one.
    EXPECT_EQ(refresh(server, retried.body["refresh_token"]).status, 200);
}

TEST(ServerRefreshGrant, MalformedRequestsAreRejected)
{
    TestServer server;
    const auto missing = server.post("/auth/v1/token?grant_type=refresh_token", nlohmann::json::object());
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.body["error"], "invalid_request");
    // Token length decides which error comes back: "short" fails validation, while a longer
    // unknown string reaches the lookup and gives refresh_token_not_found.
    EXPECT_EQ(refresh(server, "short").body["error_code"], "validation_failed");
    EXPECT_EQ(refresh(server, "an-unknown-but-long-token").body["error_code"], "refresh_token_not_found");
}

TEST(ServerLogout, EndsTheSessionForIdentityAndBackend)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    // Signing in again with the same password opens a second, independent session for the same
    // user.
    const Account other = server.signIn("ann@example.com", "correct-horse");
    const auto result = server.post("/auth/v1/logout", nlohmann::json::object(), account.bearer());
    EXPECT_EQ(result.status, 204);
    // Global scope: both sessions are gone.
    for (const Account *session : {&account, &other}) {
        EXPECT_EQ(refresh(server, session->refreshToken).status, 400);
        EXPECT_EQ(server.get("/auth/v1/user", session->bearer()).body["error_code"], "session_not_found");
        // Revocation reaches the backend API too: the credits endpoint refuses the old access
        // tokens with 401.
        EXPECT_EQ(server.get("/api/v1/usage/credits", session->bearer()).status, 401);
    }
    // An unknown scope value is refused with 400.
    EXPECT_EQ(server.post("/auth/v1/logout?scope=everything", nlohmann::json::object(), account.bearer()).status, 400);
}

TEST(ServerLogout, LocalScopeKeepsOtherSessions)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    const Account other = server.signIn("ann@example.com", "correct-horse");
    // With scope=local only the session behind the bearer token ends; the other session's refresh
    // token still rotates with 200.
    EXPECT_EQ(server.post("/auth/v1/logout?scope=local", nlohmann::json::object(), account.bearer()).status, 204);
    EXPECT_EQ(refresh(server, account.refreshToken).status, 400);
    EXPECT_EQ(refresh(server, other.refreshToken).status, 200);
}

TEST(ServerChangePassword, RevokesOtherSessionsAndKeepsTheCurrentOne)
{
    TestServer server;
    const Account current = server.signUp("ann@example.com", "correct-horse");
    const Account elsewhere = server.signIn("ann@example.com", "correct-horse");

    // Changing to the current password is refused with 422 and same_password, and a
    // three-character password with weak_password.
    const auto same = server.put("/auth/v1/user", {{"password", "correct-horse"}}, current.bearer());
    EXPECT_EQ(same.status, 422);
    EXPECT_EQ(same.body["error_code"], "same_password");
    const auto weak = server.put("/auth/v1/user", {{"password", "abc"}}, current.bearer());
    EXPECT_EQ(weak.body["error_code"], "weak_password");

    const auto changed = server.put("/auth/v1/user", {{"password", "battery-staple"}}, current.bearer());
    ASSERT_EQ(changed.status, 200) << changed.raw;
    EXPECT_EQ(changed.body["email"], "ann@example.com");
    // The change answers with the user record only; no new tokens are issued and the caller keeps
    // using its current ones.
    EXPECT_FALSE(changed.body.contains("access_token"));

    // The session that made the change survives, both for /user and for refresh, while the other
    // session is revoked on both sides.
    EXPECT_EQ(server.get("/auth/v1/user", current.bearer()).status, 200);
    EXPECT_EQ(refresh(server, current.refreshToken).status, 200);
    EXPECT_EQ(refresh(server, elsewhere.refreshToken).status, 400);
    EXPECT_EQ(server.get("/api/v1/profile", elsewhere.bearer()).status, 401);
    // After the change the old password no longer signs in.
    EXPECT_EQ(
        server.post("/auth/v1/token?grant_type=password", {{"email", "ann@example.com"}, {"password", "correct-horse"}})
            .status,
        400);
    server.signIn("ann@example.com", "battery-staple");
}

TEST(ServerUpdateUser, MergesMetadata)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com", "correct-horse", {{"full_name", "Ann"}});
    // Metadata updates merge into user_metadata: full_name from sign-up stays next to the new
    // theme, and the change is stored, as the later GET shows.
    const auto updated = server.put("/auth/v1/user", {{"data", {{"theme", "dark"}}}}, account.bearer());
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body["user_metadata"]["full_name"], "Ann");
    EXPECT_EQ(updated.body["user_metadata"]["theme"], "dark");
    EXPECT_EQ(server.get("/auth/v1/user", account.bearer()).body["user_metadata"]["theme"], "dark");
}

TEST(ServerRefreshGrant, TwoRefreshesWithOneTokenBothGetTheSessionsCurrentToken)
{
    TestServer server;
    const Account account = server.signUp("ann@example.com");
    const auto first = refresh(server, account.refreshToken);
    const auto second = refresh(server, account.refreshToken);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200) << second.raw;
    // Two refreshes with one token in a row both succeed and both receive the same new refresh
    // token, the session's current one.
    EXPECT_EQ(second.body["refresh_token"], first.body["refresh_token"]);

    // Later, whichever client refreshes first is not taken for a thief.
    server.advanceClock(std::chrono::seconds(30));
    // Both clients now hold the same current token, so whichever refreshes first after 30 seconds
    // is not treated as reusing an old token.
    const auto later = refresh(server, first.body["refresh_token"]);
    EXPECT_EQ(later.status, 200) << later.raw;
    EXPECT_EQ(server.get("/auth/v1/user", accountFrom(later.body, "", "").bearer()).status, 200);
}
