/*
 * Authenticated history routes: a paged listing with an optional search term, clearing all of a
 * user's history, bulk deletion by a list of ids, and deletion of one item. Each handler builds a
 * HistoryStore for the request. The delete routes answer with deleted_count and message through
 * deleted().
 */
#include "api/apihttp.h"
#include "api/apiroutes.h"
#include "api/historystore.h"
#include "app/servercontext.h"
#include "http/router.h"

namespace wordloom {

namespace {

constexpr std::int64_t kDefaultPageSize = 50;
constexpr std::int64_t kMaxPageSize = 200;
constexpr std::int64_t kMaxOffset = 100'000'000;
// This cap is checked before the ids are copied, and the limit is also spelled out in the error
// text.
constexpr std::size_t kMaxBulkIds = 1000;

// The search term is the last query parameter and is sent with '&', '=' and '+' unescaped, so it is taken from the
// raw target up to its end and percent-decoded without turning '+' into a space.
std::string searchTerm(const httplib::Request &request)
{
    // Everything after "search=" up to the end of the target becomes the term. For
    // "?limit=5&search=a&b=c" the term is "a&b=c", so any parameter written after search is
    // swallowed into it.
    const std::string &target = request.target;
    const auto query = target.find('?');
    if (query == std::string::npos) {
        return {};
    }
    // A hit counts only at the start of a parameter. In "?research=x&search=y" the first match,
    // inside "research=", is preceded by 'e' and skipped. at - 1 is always in range, because the
    // '?' occupies the position where the search begins.
    for (auto at = target.find("search=", query); at != std::string::npos; at = target.find("search=", at + 1)) {
        if (target[at - 1] == '?' || target[at - 1] == '&') {
            // The false argument keeps '+' as a literal plus, where form decoding would turn it
            // into a space.
            return httplib::detail::decode_url(target.substr(at + 7), false);
        }
    }
    return {};
}

nlohmann::json deleted(int count, const std::string &message)
{
    return {{"deleted_count", count}, {"message", message}};
}

void deleteBulk(ServerContext &context, const httplib::Request &request, httplib::Response &response,
                const std::string &userId)
{
    const auto body = apihttp::parseBody(request);
    const auto it = body.find("ids");
    // A missing or non-array ids field is refused with the same message as a bad element.
    if (it == body.end() || !it->is_array()) {
        throw ApiError(400, "Field 'ids' must be an array of history ids");
    }
    if (it->size() > kMaxBulkIds) {
        throw ApiError(400, "At most 1000 ids can be deleted at once");
    }
    std::vector<std::string> ids;
    for (const auto &id : *it) {
        // One non-string element refuses the whole request, before anything is deleted.
        if (!id.is_string()) {
            throw ApiError(400, "Field 'ids' must be an array of history ids");
        }
        ids.push_back(id.get<std::string>());
    }
    // The reported count comes from removeMany, so ids that matched nothing lower the count
    // without failing the request.
    const int count = HistoryStore(context).removeMany(userId, ids);
    apihttp::sendJson(response, 200, deleted(count, "Deleted " + std::to_string(count) + " history items"));
}

} // namespace

void registerHistoryRoutes(Router &routes, ServerContext &context)
{
    routes.get("/api/v1/usage/history", apihttp::authenticated(context, [&context](const auto &request, auto &response,
                                                                                   const std::string &userId) {
                   const auto limit = apihttp::queryInteger(request, "limit", kDefaultPageSize, 1, kMaxPageSize);
                   const auto offset = apihttp::queryInteger(request, "offset", 0, 0, kMaxOffset);
                   const auto items = HistoryStore(context).page(userId, limit, offset, searchTerm(request));
                   apihttp::sendJson(response, 200, {{"history", items}, {"limit", limit}, {"offset", offset}});
               }));
    // A DELETE on the collection path clears every history item of the user and reports how many
    // were removed.
    routes.del("/api/v1/usage/history",
               apihttp::authenticated(context, [&context](const auto &, auto &response, const std::string &userId) {
                   const int count = HistoryStore(context).clear(userId);
                   apihttp::sendJson(response, 200, deleted(count, "History cleared"));
               }));
    routes.post(
        "/api/v1/usage/history/delete-bulk",
        apihttp::authenticated(context, [&context](const auto &request, auto &response, const std::string &userId) {
            deleteBulk(context, request, response, userId);
        }));
    routes.del(
        R"(/api/v1/usage/history/([^/]+))",
        apihttp::authenticated(context, [&context](const auto &request, auto &response, const std::string &userId) {
            // A zero count, whether the id is unknown or belongs to someone else, is answered with
            // 404.
            if (HistoryStore(context).removeOne(userId, request.matches[1]) == 0) {
                throw ApiError(404, "History item not found");
            }
            apihttp::sendJson(response, 200, deleted(1, "History item deleted"));
        }));
}

} // namespace wordloom
