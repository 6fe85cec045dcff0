/*
 * The static calls find or receive a clip and pass it to the single instance, which starts it on
 * its source and returns the wait in seconds. Praise puts a choice of name in front of the same
 * path.
 */
#include "lesson/voice/VOManager.h"

#include <algorithm>

#include "content/PackagedMedia.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Random.h"

void VOManager::OnCreate() {
    if (!RegisterInstance()) return;
    // Instance() makes the player on a bare object, so it brings its own source when it has none.
    audioSource = Object().GetComponent<host::AudioSource>();
    if (!audioSource) audioSource = &Object().AddComponent<host::AudioSource>();
}

void VOManager::OnDestroy() {
    // Only the registered instance clears the shared memory, so another one going away leaves it
    // alone.
    if (IsInstance()) recentPraise.clear();
    UnregisterInstance();
}

float VOManager::PlayVO(const std::string& name) {
    return Instance().Play(PackagedMedia::Clip(Folder + name), "the line \"" + name + "\"");
}

float VOManager::PlayWord(std::shared_ptr<host::AudioClip> clip) {
    return Instance().Play(std::move(clip), "the word");
}

float VOManager::PlayPraise() {
    // Drawn from the names not played last, so praise never repeats the one just before it.
    std::vector<std::string> fresh;
    std::copy_if(praise.begin(), praise.end(), std::back_inserter(fresh), [](const std::string& name) {
        return std::find(recentPraise.begin(), recentPraise.end(), name) == recentPraise.end();
    });
    const std::string& name = host::Random::Pick(fresh);
    recentPraise.push_back(name);
    // After the push the list may hold two names; dropping the front keeps just the new one, so
    // four of the five lines are open to the next draw.
    if (recentPraise.size() > 1) recentPraise.erase(recentPraise.begin());
    return PlayVO(name);
}

void VOManager::Stop() {
    // Tests the raw pointer, since Instance() would create a player merely to silence it.
    if (instance) instance->audioSource->Stop();
}

float VOManager::Play(std::shared_ptr<host::AudioClip> clip, const std::string& what) {
    if (!clip) {
        host::Log::Warning("VO manager: no clip for " + what + "; going on after a short wait");
        audioSource->Stop();
        return Breath;
    }
    // Read before the move below empties clip.
    const float length = clip->Length();
    audioSource->SetClip(std::move(clip));
    audioSource->Play();
    return length + Breath;
}
