/*
 * Builds the absolute base addresses that answers carry, and takes endpoint paths from the build
 * settings. Both base addresses end in a slash, so callers append paths without one.
 */
#include "common/ServiceUrl.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

namespace zibbo::services {

std::string ServiceUrl(const httplib::Request& request) {
    std::string scheme = request.ssl ? "https" : "http";
    // An IPv6 address holds colons and needs brackets to stay apart from the port.
    std::string host =
        request.local_addr.find(':') == std::string::npos ? request.local_addr : "[" + request.local_addr + "]";
    return scheme + "://" + host + ":" + std::to_string(request.local_port) + "/";
}

std::string ClientBaseUrl(const httplib::Request& request) {
    static const std::regex plainHost(R"(^([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?$)");
    auto host = request.get_header_value("Host");
    if (host.empty() || !std::regex_match(host, plainHost)) return ServiceUrl(request);
    return std::string(request.ssl ? "https" : "http") + "://" + host + "/";
}

std::string SettingPath(const std::filesystem::path& resourceDir, const std::string& key, const std::string& fallback) {
    std::ifstream in(resourceDir / "BuildSettings.json");
    auto json = nlohmann::json::parse(in, nullptr, false);
    std::string url = json.is_object() ? json.value(key, "") : "";
    auto scheme = url.find("://");
    auto path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    if (path == std::string::npos) return fallback;
    return url.substr(path, url.find_first_of("?#", path) - path);
}

}  // namespace zibbo::services
