#include "ServiceAddresses.h"

#include <vector>

#include "AppOptions.h"
#include "assessment/KYSettings.h"
#include "content/ContentManager.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/util/BuildSettings.h"
#include "promotion/InterstitialAdManager.h"

namespace {

constexpr const char* kKeys[] = {"assessmentUrl", "makerUrl", "wordContentUrl", "adsUrl"};

}  // namespace

std::string ServiceAddresses::WithOrigin(const std::string& address, const std::string& origin) {
    const auto scheme = address.find("://");
    const auto path = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    return origin + (path == std::string::npos ? "/" : address.substr(path));
}

void ServiceAddresses::Apply(const AppOptions& options, const std::string& origin) {
    const std::string* given[] = {&options.assessmentUrl, &options.makerUrl, &options.wordContentUrl,
                                  &options.adsUrl};
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const std::string built = host::BuildSettings::Get(kKeys[i]);
        Set(kKeys[i], !given[i]->empty() ? *given[i] : !origin.empty() ? WithOrigin(built, origin) : built);
    }
    WatchHosts();
}

void ServiceAddresses::MoveTo(const std::string& origin) {
    for (const char* key : kKeys) Set(key, WithOrigin(host::BuildSettings::Get(key), origin));
    // The remote configuration named the services' address of their last run.
    KrelbyLabs::KYSettings::SetApiURL(host::BuildSettings::Get("assessmentUrl"));
    if (ContentManager::HasInstance()) ContentManager::instance->wordsURL = host::BuildSettings::Get("wordContentUrl");
    if (InterstitialAdManager::HasInstance()) {
        InterstitialAdManager::instance->imageJSONUrl = host::BuildSettings::Get("adsUrl");
    }
    WatchHosts();
}

void ServiceAddresses::Set(const char* key, const std::string& address) {
    host::BuildSettings::Set(key, address);
    host::Log::Info(std::string("App: ") + key + " = " + address);
}

void ServiceAddresses::WatchHosts() {
    std::vector<std::string> hosts;
    for (const char* key : kKeys) hosts.push_back(host::BuildSettings::Get(key));
    host::Network::SetServiceHosts(hosts);
}
