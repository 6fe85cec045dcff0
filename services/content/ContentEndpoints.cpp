/*
 * Connects URL patterns to the handlers of ContentService and AdvertList. Both keep references to
 * the settings, and the service is built on the database, so context.db and context.settings must
 * outlive the server's handlers.
 */
#include "content/ContentEndpoints.h"

#include <memory>

#include "content/AdvertList.h"
#include "content/ContentService.h"

namespace zibbo::services {

void RegisterContentEndpoints(ServiceContext& context) {
    // The handlers share the service, which lives as long as the server keeps them.
    auto service = std::make_shared<ContentService>(context.db, context.settings);
    auto& http = context.http;
    http.Get(service->WordContentPath(), [service](const auto& rq, auto& rs) { service->WordContent(rq, rs); });
    http.Get(R"(/quorvel/content/([^/]+))", [service](const auto& rq, auto& rs) { service->CategoryContent(rq, rs); });
    http.Get("/quorvel/tts", [service](const auto& rq, auto& rs) { service->Speech(rq, rs); });
    // The captured group reaches the handler as matches[1] and becomes a file name; the pattern
    // admits no slash or dot in it.
    http.Get(R"(/pictures/([0-9a-f\-]+)\.png)", [service](const auto& rq, auto& rs) { service->Picture(rq, rs); });
    // One list shared by both routes, so adverts.json is parsed once.
    auto adverts = std::make_shared<AdvertList>(context.settings);
    http.Get(adverts->ListPath(), [adverts](const auto& rq, auto& rs) { adverts->List(rq, rs); });
    http.Get(R"(/ads/pictures/([a-z0-9\-]+)\.png)", [adverts](const auto& rq, auto& rs) { adverts->Picture(rq, rs); });
}

}  // namespace zibbo::services
