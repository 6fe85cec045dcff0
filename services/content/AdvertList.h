#pragma once

#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace zibbo::services {

struct ServiceSettings;

// The house advert list and its pictures. The packaged list ("adverts.json") holds this app's
// adverts and other apps' lists; the answer files this app's under its id and gives every entry the
// absolute address of its picture, served from the packaged "adverts" folder.
class AdvertList {
  public:
    explicit AdvertList(const ServiceSettings& settings);

    // The path of the build's advert list address ("/ads/list" unless configured otherwise).
    const std::string& ListPath() const { return listPath; }
    void List(const httplib::Request& request, httplib::Response& response) const;
    void Picture(const httplib::Request& request, httplib::Response& response) const;

  private:
    nlohmann::json Entries(const nlohmann::json& adverts, const std::string& baseUrl) const;

    const ServiceSettings& settings;
    std::filesystem::path picturesDir;
    std::string listPath;
    nlohmann::json packaged;
};

}  // namespace zibbo::services
