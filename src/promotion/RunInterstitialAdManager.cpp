/*
 * Keeps one list of advert ids for the whole class. The list event fills it and starts a picture
 * download for each id; the static show call later draws from those whose picture has arrived.
 */
#include "promotion/RunInterstitialAdManager.h"

#include "host/core/HostScoped.h"
#include "host/core/Log.h"
#include "host/util/Random.h"
#include "promotion/InterstitialAdManager.h"

namespace {

std::vector<std::string>& Keys() {
    static std::vector<std::string> keys;
    // A static initialiser, so the reset is registered once, on the first call.
    static const unsigned long reset = host::HostScoped::Register([] { keys.clear(); });
    (void)reset;
    return keys;
}

}  // namespace

const std::vector<std::string>& RunInterstitialAdManager::KeyList() {
    return Keys();
}

void RunInterstitialAdManager::OnCreate() {
    // Subscribed before the list is asked for, so even an immediate answer is heard.
    listLoaded = InterstitialAdManager::OnInterstitialListLoaded.Listen([this] { OnListLoaded(); });
    InterstitialAdManager::ImagesList();
}

void RunInterstitialAdManager::OnListLoaded() {
    listLoaded.Reset();  // the list comes once
    for (const auto& [id, ad] : InterstitialAdManager::ImgDict()) {
        InterstitialAdManager::FetchImage(id, ad.GetURL());
        Keys().push_back(id);
    }
}

void RunInterstitialAdManager::CallInterstitialAdManager() {
    std::vector<std::string> ready;
    if (InterstitialAdManager::ImageListFetched()) {
        for (const auto& id : Keys()) {
            auto found = InterstitialAdManager::ImgDict().find(id);
            if (found != InterstitialAdManager::ImgDict().end() && found->second.imagedCached()) ready.push_back(id);
        }
    }
    if (ready.empty()) {
        host::Log::Info("No Images");
        return;
    }
    // Needs Range to leave out its upper bound: three ready ids must give 0 to 2.
    InterstitialAdManager::ShowImage(ready[static_cast<size_t>(host::Random::Range(0, static_cast<int>(ready.size())))]);
}
