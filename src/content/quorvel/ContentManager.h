#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/quorvel/Category.h"
#include "host/audio/AudioClip.h"
#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"
#include "host/ui/Picture.h"

namespace Quorvel {

// The general category content manager: fetches a batch of items for this app, deals them one at a
// time at random, and downloads pictures and audio for them.
class ContentManager : public host::SingleInstance<ContentManager> {
  public:
    bool contentFetched = false;
    int categoryFetchCount = 30;

    static inline std::vector<CategoryPtr> categories;
    static inline host::HostEvent<std::string, std::shared_ptr<host::Picture>> OnSpriteDownloaded;
    static inline host::HostEvent<std::shared_ptr<host::AudioClip>, std::string> OnAudioDownloaded;
    static inline host::HostEvent<CategoryPtr> OnNextCategory;
    // Declared for listeners; the manager does not raise it.
    static inline host::HostEvent<std::string> OnContentFetched;

    static ContentManager* Instance() { return instance; }
    static bool ContentFetched() { return instance && instance->contentFetched; }

    static void FetchContent(int count);
    static void ImportContent(const std::string& json);
    static void NextSentence();
    static void FetchImage(const std::string& id, const std::string& url);
    // The same after `delaySeconds` of game time (a retry that must not hammer the server).
    static void FetchImage(const std::string& id, const std::string& url, double delaySeconds);
    static void FetchAudio(const std::string& id, const std::string& url);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    static ContentManager* Require(const char* operation);
    host::Routine _FetchContent(int count);
    host::Routine _NextSentence();
    host::Routine _FetchImage(std::string id, std::string url, double delaySeconds);
    host::Routine _FetchAudio(std::string id, std::string url);
};

}  // namespace Quorvel
