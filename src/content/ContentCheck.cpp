/*
 * Walks through the words one at a time as a single routine, started on creation, that holds until
 * ContentManager reports its content as fetched. The download events and the routine meet in the
 * two flags: the listeners set them, the routine clears them for each word and polls `spriteSeen`
 * against the timeout. The listeners live only between OnEnable and OnDisable.
 */
#include "content/ContentCheck.h"

#include <vector>

#include "content/ContentManager.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"

void ContentCheck::OnCreate() {
    StartRoutine(_CheckContent());
}

void ContentCheck::OnEnable() {
    spriteSubscription = ContentManager::OnSpriteDownloaded.Listen(
        [this](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
            OnSpriteDownloaded(id, picture);
        });
    audioSubscription = ContentManager::OnAudioDownloaded.Listen(
        [this](const std::string& id, const std::shared_ptr<host::AudioClip>& clip) { OnAudioDownloaded(id, clip); });
}

void ContentCheck::OnDisable() {
    spriteSubscription.Reset();
    audioSubscription.Reset();
}

host::Routine ContentCheck::_CheckContent() {
    host::Log::Info("Fetching content");
    co_await host::WaitUntil{[] { return ContentManager::contentFetched; }};
    host::Log::Info("Content retrieved - checking word data files");
    // A copy, since a refetch may replace the pool while the check waits.
    std::vector<WordPtr> toCheck = ContentManager::Words();
    for (const auto& word : toCheck) {
        // Both flags are cleared before LoadWord, so an event raised during that call still
        // counts.
        spriteSeen = false;
        audioSeen = false;
        word->LoadWord();
        host::Log::Info("Checking content for " + word->Text());
        double started = host::GameClock::Time();
        // Game time is compared, so with the default timeout of 5 a word started at 12.0 is given
        // up at 17.0.
        co_await host::WaitUntil{[&] { return spriteSeen || host::GameClock::Time() - started >= timeout; }};
        if (!word->DataLoaded()) host::Log::Warning("Image not found for word " + word->Text());
    }
}

void ContentCheck::OnSpriteDownloaded(const std::string& id, const std::shared_ptr<host::Picture>&) {
    host::Log::Info(id + ": Sprite downloaded");
    spriteSeen = true;
}

void ContentCheck::OnAudioDownloaded(const std::string& id, const std::shared_ptr<host::AudioClip>&) {
    host::Log::Info(id + ": Audio downloaded");
    audioSeen = true;
}
