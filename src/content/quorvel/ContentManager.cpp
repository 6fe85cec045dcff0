/*
 * Fills a static list with content items from the service and deals them at random, removing each
 * as it goes out and fetching a new batch once the list is empty. The static request functions
 * start coroutines on the registered instance, and their results arrive through the static events.
 * ImportContent needs no instance, as it works on the list directly.
 */
#include "content/quorvel/ContentManager.h"

#include <nlohmann/json.hpp>

#include "content/PictureDownload.h"
#include "content/WebOutcome.h"
#include "host/audio/Mp3Decoder.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/net/WebRequest.h"
#include "host/util/Json.h"
#include "host/util/Random.h"
#include "settings/AppIdentity.h"
#include "settings/QVSettings.h"

namespace Quorvel {

void ContentManager::OnCreate() {
    RegisterInstance();
}

// Fetching waits for the start so that the scene's count setting is applied first.
void ContentManager::OnStart() {
    // Only the registered manager fetches, as the list is static and a second fetch would empty
    // it.
    if (IsInstance()) FetchContent(categoryFetchCount);
}

void ContentManager::OnDestroy() {
    // The end of any other object must not empty the list the registered manager still deals from.
    if (!IsInstance()) return;
    UnregisterInstance();
    categories.clear();
}

ContentManager* ContentManager::Require(const char* operation) {
    if (!instance) host::Log::Error(std::string("QV content manager: no content manager for ") + operation);
    return instance;
}

void ContentManager::FetchContent(int count) {
    if (auto* manager = Require("FetchContent")) manager->StartRoutine(manager->_FetchContent(count));
}

void ContentManager::ImportContent(const std::string& json) {
    auto parsed = host::Json::Parse(json);
    auto list = parsed.is_object() ? parsed.find("categories") : parsed.end();
    if (!parsed.is_object() || list == parsed.end() || !list->is_array()) {
        host::Log::Error("QV content manager: the content is not a category list");
        return;
    }
    // Appends to whatever is there; the emptying is done by _FetchContent before its request.
    for (const auto& element : *list) categories.push_back(std::make_shared<Category>(element));
}

void ContentManager::NextSentence() {
    if (auto* manager = Require("NextSentence")) manager->StartRoutine(manager->_NextSentence());
}

void ContentManager::FetchImage(const std::string& id, const std::string& url) {
    FetchImage(id, url, 0);
}

void ContentManager::FetchImage(const std::string& id, const std::string& url, double delaySeconds) {
    if (auto* manager = Require("FetchImage")) manager->StartRoutine(manager->_FetchImage(id, url, delaySeconds));
}

void ContentManager::FetchAudio(const std::string& id, const std::string& url) {
    if (auto* manager = Require("FetchAudio")) manager->StartRoutine(manager->_FetchAudio(id, url));
}

host::Routine ContentManager::_FetchContent(int count) {
    // Dropped before the waits, so after a failed request the list is empty, which _NextSentence
    // checks for.
    categories = {};
    while (host::Network::Reachability() == host::NetworkReachability::NotReachable) co_await host::NextFrame{};
    auto request = host::WebRequest::Get(QVSettings::QuorvelAPIPath() + "content/" + AppIdentity::AppId() +
                                         "?count=" + std::to_string(count));
    request->SetHeader("Authorization", " Basic " + QVSettings::QuorvelCredentials());
    request->Send();
    co_await *request;
    if (!WebOutcome::Succeeded(*request)) {
        host::Log::Error("Code: " + std::to_string(request->Status()) + ", Error: " + WebOutcome::ErrorText(*request));
        co_return;
    }
    contentFetched = true;
    host::Log::Warning(request->Text());
    ImportContent(request->Text());
}

host::Routine ContentManager::_NextSentence() {
    if (categories.empty()) co_await _FetchContent(categoryFetchCount);
    if (categories.empty()) {
        host::Log::Error("QV content manager: no content to deal");
        co_return;
    }
    // The index is used unchecked, so Range must exclude its upper bound: 30 items need 0 to 29.
    auto index = static_cast<size_t>(host::Random::Range(0, static_cast<int>(categories.size())));
    // This copy of the pointer keeps the item alive past the erase.
    auto item = categories[index];
    categories.erase(categories.begin() + static_cast<std::ptrdiff_t>(index));
    if (OnNextCategory.Count() > 0) OnNextCategory.Invoke(item);
}

host::Routine ContentManager::_FetchImage(std::string id, std::string url, double delaySeconds) {
    // Category's retries need this wait: starting at 1 second and doubling, its four tries are
    // spaced by 1, 2 and 4 seconds.
    if (delaySeconds > 0) co_await host::WaitSeconds{delaySeconds};
    host::Log::Info(url);
    co_await PictureDownload::Deliver(std::move(id), std::move(url), OnSpriteDownloaded);
}

host::Routine ContentManager::_FetchAudio(std::string id, std::string url) {
    auto request = host::WebRequest::Get(url);
    request->Send();
    co_await *request;
    if (OnAudioDownloaded.Count() == 0) co_return;
    std::string error = WebOutcome::ErrorText(*request);
    std::shared_ptr<host::AudioClip> clip;
    // Empty text means the request succeeded; otherwise decoding is skipped and the clip stays
    // null.
    if (error.empty()) {
        auto decoded = host::Mp3Decoder::Decode(request->Bytes(), id);
        clip = decoded.clip;
        error = decoded.error;
    }
    if (!clip) host::Log::Warning("Download failed: " + error);
    // Raised with a null clip on failure too, so listeners must check it; the clip comes first and
    // the id second, the reverse of the picture event.
    OnAudioDownloaded.Invoke(clip, id);
}

}  // namespace Quorvel
