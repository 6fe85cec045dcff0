/*
 * Serves the advert list and its pictures from packaged resources. The constructor reads the list
 * once; List then builds each answer from it through Entries, with picture addresses based on how
 * the client reached the server. After construction the members are only read, so handlers on
 * several threads need no lock.
 */
#include "content/AdvertList.h"

#include <fstream>

#include "common/JsonAnswer.h"
#include "common/ServiceContext.h"
#include "common/ServiceUrl.h"
#include "host/core/Log.h"

namespace zibbo::services {

AdvertList::AdvertList(const ServiceSettings& settings)
    : settings(settings),
      picturesDir(std::filesystem::path(settings.resourceDir) / "adverts"),
      listPath(SettingPath(settings.resourceDir, "adsUrl", "/ads/list")) {
    std::ifstream in(std::filesystem::path(settings.resourceDir) / "adverts.json");
    // Parsing without exceptions leaves a missing or broken file as a discarded value, so startup
    // goes on and List answers 500.
    packaged = nlohmann::json::parse(in, nullptr, false);
    if (!packaged.is_object()) host::Log::Error("zibbo-services: the packaged advert list cannot be read");
}

nlohmann::json AdvertList::Entries(const nlohmann::json& adverts, const std::string& baseUrl) const {
    auto entries = nlohmann::json::array();
    for (const auto& advert : adverts) {
        nlohmann::json entry = {{"id", advert.value("id", "")},
                                {"spriteurl", baseUrl + "ads/pictures/" + advert.value("picture", "") + ".png"}};
        for (const char* member : {"version", "appid"}) {
            // Copied only when present, so an entry lacks the member instead of carrying null.
            if (advert.contains(member)) entry[member] = advert[member];
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void AdvertList::List(const httplib::Request& request, httplib::Response& response) const {
    if (!packaged.is_object()) {
        SendError(response, 500, "No advert list");
        return;
    }
    const auto baseUrl = ClientBaseUrl(request);
    nlohmann::json list = nlohmann::json::object();
    if (auto others = packaged.find("otherApps"); others != packaged.end() && others->is_object()) {
        for (const auto& [app, adverts] : others->items()) list[app] = Entries(adverts, baseUrl);
    }
    // Written last, so this app's own adverts replace a list that "otherApps" holds under the same
    // id.
    list[settings.appId] = Entries(packaged.value("thisApp", nlohmann::json::array()), baseUrl);
    SendJson(response, 200, list);
}

void AdvertList::Picture(const httplib::Request& request, httplib::Response& response) const {
    SendPng(response, picturesDir / (request.matches[1].str() + ".png"));
}

}  // namespace zibbo::services
