#pragma once

#include "stt/transcriber.h"

#include <string>

namespace wordloom {

// Decodes MP4/M4A (AAC), WAV, Ogg (Opus, Vorbis) and WebM recordings to 16 kHz mono samples, with GStreamer limited
// to the elements those need, within a time limit. Throws AudioDecodeError with a readable reason when the bytes are
// in another format, are not decodable audio or exceed `maxSeconds`.
DecodedAudio decodeAudio(const std::string &bytes, double maxSeconds);

} // namespace wordloom
