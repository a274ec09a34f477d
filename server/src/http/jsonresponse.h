#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace wordloom {

// Answers `status` with `body` as JSON. Left uncompressed: the answers are small, and compressing them (Brotli at
// the HTTP library's default quality) took longer than sending them.
void sendJson(httplib::Response &response, int status, const nlohmann::json &body);

} // namespace wordloom
