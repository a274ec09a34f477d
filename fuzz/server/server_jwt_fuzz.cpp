// Access-token verification. The first byte picks how the rest is used:
// - even: the rest is a bearer token as a client would send it, checked as is;
// - odd: the rest is a header and a claims text (NUL-separated) signed with the server's secret, so the checks after
//   the signature (expiry, subject, audience) see every shape of JSON.
// A token that verifies must carry what the routes then read without further checks, and signing its claims again
// must give a token that verifies to the same claims.

#include "core/crypto.h"
#include "core/jwt.h"
#include "fuzzfields.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int64_t kNow = 1'800'000'000;

const wordloom::JwtSigner &signer()
{
    static const wordloom::JwtSigner instance("fuzzing-secret-of-the-server");
    return instance;
}

std::string signedToken(const std::string &header, const std::string &claims)
{
    const std::string input = wordloom::crypto::base64Url(header) + "." + wordloom::crypto::base64Url(claims);
    return input + "." +
           wordloom::crypto::base64Url(wordloom::crypto::hmacSha256("fuzzing-secret-of-the-server", input));
}

void checkVerified(const nlohmann::json &claims)
{
    const auto member = [&claims](const char *key) { return claims.value(key, nlohmann::json()); };
    const bool usable = claims.is_object() && member("sub").is_string() && member("exp").is_number_integer() &&
                        member("exp").get<std::int64_t>() > kNow && member("aud") == "authenticated";
    if (!usable) {
        std::abort();
    }
    const auto again = signer().verify(signer().sign(claims), kNow);
    if (!again.claims || *again.claims != claims) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::string token;
    if (data[0] % 2 == 0) {
        token.assign(reinterpret_cast<const char *>(data) + 1, size - 1);
    } else {
        const FuzzFields fields(data + 1, size - 1);
        token = signedToken(fields[0], fields[1]);
    }
    const auto verified = signer().verify(token, kNow);
    if (verified.claims) {
        checkVerified(*verified.claims);
    }
    return 0;
}
