#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/QVSettings.h"
#include "content/ContentManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"
#include "support/TempDir.h"

namespace content_test {

struct WordSpec {
    std::string text;
    std::vector<std::string> labels;
};

// A word-content response in the service's format.
inline std::string WordsJson(const std::vector<WordSpec>& words,
                             const std::string& pictureBase = "http://127.0.0.1:9/") {
    auto categories = nlohmann::json::array();
    for (const auto& word : words) {
        categories.push_back({{"text", word.text},
                              {"tts", word.text},
                              {"imageURL", pictureBase + word.text + ".png"},
                              {"metadata", {{"phonics", word.labels}}}});
    }
    return nlohmann::json{{"categories", categories}}.dump();
}

// One word per phonic of the satipn set.
inline std::vector<WordSpec> SatipnWords() {
    return {{"sss", {"s"}}, {"aaa", {"a"}}, {"ttt", {"t"}}, {"iii", {"i"}}, {"ppp", {"p"}}, {"nnn", {"n"}}};
}

// A headless host with fresh data and home folders, the network reported up and a seeded random engine.
class ContentTest : public ::testing::Test {
  protected:
    ContentTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        host::Random::Seed(20240601);
    }
    ~ContentTest() override { host::Network::SetForcedReachability(std::nullopt); }

    // The manager as a scene would hold it; its fetch starts with the first frame, and so does the
    // reading of the packaged default words unless the test sets its own before that frame.
    ContentManager& AddManager(const std::string& wordsUrl) {
        auto& manager = host::HostObject::Create("ContentManager").AddComponent<ContentManager>();
        manager.wordsURL = wordsUrl;
        return manager;
    }

    std::vector<WordPtr> DealList(int count, std::vector<PhonicRef> mustContain, double maxSeconds = 20) {
        std::vector<WordPtr> delivered;
        bool done = false;
        WordRequest asked = 0;
        host::EventHandle handle = 0;
        handle = ContentManager::OnWordListLoaded.Subscribe([&](const std::vector<WordPtr>& words, WordRequest request) {
            if (request != asked) return;
            ContentManager::OnWordListLoaded.Unsubscribe(handle);
            delivered = words;
            done = true;
        });
        asked = ContentManager::GetWords(count, PhonicID::All(), std::move(mustContain));
        EXPECT_TRUE(host.RunUntilReal([&] { return done; }, maxSeconds)) << "no word list arrived";
        return delivered;
    }

    zibbo::testsupport::TempDir dir{"zibbo-content", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
};

}  // namespace content_test
