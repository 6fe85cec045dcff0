#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>

namespace zibbo::services {

// "http://127.0.0.1:<port>/" (https under TLS) of the listener that took this request, for answers
// that carry absolute addresses back to these services.
std::string ServiceUrl(const httplib::Request& request);

// The address the client reached these services by, from the Host header when it is a plain
// host[:port], else ServiceUrl: absolute addresses in answers must work the way the client came.
std::string ClientBaseUrl(const httplib::Request& request);

// The path part of the build setting `key` (an address in BuildSettings.json under resourceDir), so
// an endpoint answers where the app asks; `fallback` when the setting has none.
std::string SettingPath(const std::filesystem::path& resourceDir, const std::string& key, const std::string& fallback);

}  // namespace zibbo::services
