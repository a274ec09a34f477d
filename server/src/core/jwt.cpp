/*
 * Signs and checks HS256 JSON Web Tokens with an HMAC-SHA-256 key held by JwtSigner. sign encodes
 * the header and claims as base64url JSON and appends the encoded MAC of that text. verify splits,
 * decodes and parses the token, then checks the header, the signature, exp, sub and aud in that
 * order, and reports the first check that fails. keyedDigest exposes the same MAC for other
 * derived values.
 */
#include "core/jwt.h"

#include "core/crypto.h"
#include "core/textutil.h"

namespace wordloom {

namespace {

// The user metadata in the claims comes from request bodies (at most 64 levels) and sits two levels down; anything
// deeper is not a token this server signed.
constexpr std::size_t kMaxNesting = 66;

bool isHs256Header(const nlohmann::json &header)
{
    const auto alg = header.find("alg");
    return alg != header.end() && alg->is_string() && alg->get_ref<const std::string &>() == "HS256";
}

} // namespace

JwtSigner::JwtSigner(std::string secret)
    : m_secret(std::move(secret))
{}

std::string JwtSigner::sign(const nlohmann::json &claims) const
{
    const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const std::string signingInput = crypto::base64Url(header.dump()) + "." + crypto::base64Url(claims.dump());
    return signingInput + "." + crypto::base64Url(crypto::hmacSha256(m_secret, signingInput));
}

std::string JwtSigner::keyedDigest(std::string_view data) const
{
    return crypto::hmacSha256(m_secret, data);
}

JwtSigner::Verified JwtSigner::verify(std::string_view token, std::int64_t now) const
{
    const auto firstDot = token.find('.');
    // There must be exactly two dots: "a.b" and "a.b.c.d" are both Malformed.
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
        return {std::nullopt, Failure::Malformed};
    }
    const auto headerText = crypto::base64UrlDecode(token.substr(0, firstDot));
    const auto payloadText = crypto::base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = crypto::base64UrlDecode(token.substr(secondDot + 1));
    // Nesting is checked on the raw text before either part is parsed.
    if (!headerText || !payloadText || !signature || text::exceedsJsonNesting(*headerText, kMaxNesting) ||
        text::exceedsJsonNesting(*payloadText, kMaxNesting)) {
        return {std::nullopt, Failure::Malformed};
    }
    const auto header = nlohmann::json::parse(*headerText, nullptr, false);
    auto claims = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!header.is_object() || !claims.is_object() || !isHs256Header(header)) {
        return {std::nullopt, Failure::Malformed};
    }
    // Compared as text, so a signature with altered padding bits (the same bytes in another spelling) fails too.
    const std::string expected = crypto::base64Url(crypto::hmacSha256(m_secret, token.substr(0, secondDot)));
    if (!crypto::constantTimeEqual(expected, token.substr(secondDot + 1))) {
        return {std::nullopt, Failure::BadSignature};
    }
    // exp must be an integer strictly above now: exp == now, 1.5 or a missing exp all count as
    // Expired.
    if (!claims.contains("exp") || !claims["exp"].is_number_integer() || claims["exp"].get<std::int64_t>() <= now) {
        return {std::nullopt, Failure::Expired};
    }
    if (!claims.contains("sub") || !claims["sub"].is_string()) {
        return {std::nullopt, Failure::Malformed};
    }
    // A missing aud reads as "" and fails.
    if (claims.value("aud", "") != "authenticated") {
        return {std::nullopt, Failure::WrongAudience};
    }
    // The failure field has no meaning when claims are present; Malformed is only its default.
    return {std::move(claims), Failure::Malformed};
}

} // namespace wordloom
