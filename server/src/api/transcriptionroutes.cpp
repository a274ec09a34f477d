/*
 * Handles the authenticated audio-upload route. It checks the multipart upload, refuses a caller
 * with no credits, and decodes the audio under a length cap before passing it to the context's
 * transcriber. Only after a transcript exists does it charge by duration inside a database
 * transaction and answer with JSON. Decode failures become 400, upstream transcription failures
 * 502, and a refused charge 402.
 */
#include "api/apihttp.h"
#include "api/apiroutes.h"
#include "api/profilestore.h"
#include "app/servercontext.h"
#include "http/router.h"
#include "stt/audiodecoder.h"
#include "stt/transcriber.h"

#include <cmath>

namespace wordloom {

namespace {

constexpr double kMaxRecordingSeconds = 600;
constexpr double kSecondsPerCredit = 60;

void transcribe(ServerContext &context, const httplib::Request &request, httplib::Response &response,
                const std::string &userId)
{
    if (!request.is_multipart_form_data() || !request.has_file("file")) {
        throw ApiError(400, "Expected a multipart/form-data upload with a 'file' field");
    }
    const auto file = request.get_file_value("file");
    if (file.content.empty()) {
        throw ApiError(400, "The uploaded file is empty");
    }
    ProfileStore profiles(context);
    // This cheap early check spares the decode and the transcription for a caller with nothing
    // left; the actual charge happens below.
    if (profiles.remainingCredits(userId) < 1) {
        throw ApiError(402, "Insufficient credits");
    }
    DecodedAudio audio;
    try {
        // The ten-minute cap is handed to the decoder, and any AudioDecodeError it throws becomes
        // a 400 carrying its message.
        audio = decodeAudio(file.content, kMaxRecordingSeconds);
    } catch (const AudioDecodeError &error) {
        throw ApiError(400, std::string("Invalid audio file: ") + error.what());
    }
    std::string transcript;
    try {
        transcript = context.transcriber->transcribe(audio, file.content, file.filename);
    } catch (const TranscriptionError &error) {
        throw ApiError(502, error.what());
    }
    // One credit per started minute of audio.
    const auto cost =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(audio.durationSeconds / kSecondsPerCredit)));
    // The charge and the balance read share one transaction, so the reported balance already
    // reflects this charge. For cost, 61 s gives ceil(61/60) = 2 credits, and 0 s still costs 1
    // through the max.
    Transaction transaction(context.db);
    // A refused charge throws before commit, so the client gets 402 with no transcript.
    if (!profiles.charge(userId, cost)) {
        throw ApiError(402, "Insufficient credits");
    }
    const std::int64_t remaining = profiles.remainingCredits(userId);
    transaction.commit();
    apihttp::sendJson(response, 200,
                      {{"text", transcript},
                       {"duration_seconds", audio.durationSeconds},
                       {"language", "en"},
                       {"credits_remaining", remaining}});
}

} // namespace

void registerTranscriptionRoutes(Router &routes, ServerContext &context)
{
    routes.post("/api/v1/audio/transcribe",
                apihttp::authenticated(context,
                                       [&context](const auto &request, auto &response, const std::string &userId) {
                                           transcribe(context, request, response, userId);
                                       }),
                kUploadBodyLimit);
}

} // namespace wordloom
