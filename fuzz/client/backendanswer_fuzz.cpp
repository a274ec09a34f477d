// The backend's answers as APIClient receives them: the first byte picks the record the request expects, the
// second the HTTP status, the rest is the body. Decoding may fail only with the client's own errors; a decoded
// history or favourite also has its date formatted, as the history window shows it.
#include "backend/apiclient.h"
#include "backend/wire/historyrecords.h"
#include "backend/wire/profilerecords.h"
#include "backend/wire/promptrecords.h"
#include "backend/wire/skillrecords.h"
#include "backend/wire/usagerecords.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "fuzzinput.h"
#include "runtime/error.h"
#include "support/runtask.h"

#include <array>

namespace {

const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));

template <typename Response>
void showDates(const Response &)
{}

void showDates(const HistoryResponse &response)
{
    for (const HistoryItem &item : response.history) {
        item.formattedDate(locale, zone);
    }
}

void showDates(const FavoritesResponse &response)
{
    for (const FavoriteItem &item : response.favorites) {
        item.formattedDate(locale, zone);
    }
}

template <typename Response>
void receive(int status, const QByteArray &body)
{
    FakeHttpTransport transport;
    FakeIdentityClient identity;
    APIClient client(QStringLiteral("https://backend.test"), transport, identity);
    client.setAccessToken(QStringLiteral("token"));
    transport.reply(status, body);
    try {
        showDates(runTask(client.request<Response>(QStringLiteral("/api/v1/answer"), HTTPMethod::Get)));
    } catch (const Error &expected) {
        expected.description();
    }
}

using Receiver = void (*)(int, const QByteArray &);
constexpr std::array<Receiver, 11> receivers{
    receive<PromptResponse>,
    receive<TargetModelsResponse>,
    receive<HistoryResponse>,
    receive<FavoritesResponse>,
    receive<DeleteResponse>,
    receive<SkillsListResponse>,
    receive<Skill>,
    receive<User>,
    receive<ProfileResponse>,
    receive<CreditsResponse>,
    receive<TranscriptionResponse>,
};
constexpr std::array<int, 8> statuses{200, 201, 204, 400, 402, 404, 422, 500};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const Receiver receiver = receivers[input.choose(receivers.size())];
    const int status = statuses[input.choose(statuses.size())];
    receiver(status, input.rest());
    return 0;
}
