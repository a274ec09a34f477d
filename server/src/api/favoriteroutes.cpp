/*
 * Authenticated favourites routes: a paged listing with a separate total, adding a favourite by
 * history id, and removing one. Each handler builds a HistoryStore for the request and reports
 * missing records with ApiError 404, which the authenticated wrapper turns into a {"detail"}
 * response.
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
} // namespace

void registerFavoriteRoutes(Router &routes, ServerContext &context)
{
    routes.get("/api/v1/favorites", apihttp::authenticated(context, [&context](const auto &request, auto &response,
                                                                               const std::string &userId) {
                   // The limit must be 1 to 200 and defaults to 50; the offset must be 0 to
                   // 100,000,000. For example, ?limit=0 or ?limit=201 is answered with 400 before
                   // any store access.
                   const auto limit = apihttp::queryInteger(request, "limit", kDefaultPageSize, 1, kMaxPageSize);
                   const auto offset = apihttp::queryInteger(request, "offset", 0, 0, kMaxOffset);
                   HistoryStore history(context);
                   // The total is counted apart from the page, so a client can work out how many
                   // pages there are from total and limit.
                   apihttp::sendJson(response, 200,
                                     {{"favorites", history.favorites(userId, limit, offset)},
                                      {"total", history.favoriteCount(userId)},
                                      {"limit", limit},
                                      {"offset", offset}});
               }));
    routes.post("/api/v1/favorites", apihttp::authenticated(context, [&context](const auto &request, auto &response,
                                                                                const std::string &userId) {
                    const auto body = apihttp::parseBody(request);
                    const std::string historyId = apihttp::requiredString(body, "history_id");
                    const auto favorite = HistoryStore(context).addFavorite(userId, historyId);
                    // An empty result from addFavorite is reported as a missing history item; the
                    // 201 response carries the stored favourite.
                    if (!favorite) {
                        throw ApiError(404, "History item not found");
                    }
                    apihttp::sendJson(response, 201, *favorite);
                }));
    // Accepts the favourite's own id or the id of the history record it marks.
    routes.del(
        R"(/api/v1/favorites/([^/]+))",
        apihttp::authenticated(context, [&context](const auto &request, auto &response, const std::string &userId) {
            // matches[1] is the segment captured by ([^/]+), so the id never contains a slash. The
            // 204 success carries no body.
            if (!HistoryStore(context).removeFavorite(userId, request.matches[1])) {
                throw ApiError(404, "Favorite not found");
            }
            response.status = 204;
        }));
}

} // namespace wordloom
