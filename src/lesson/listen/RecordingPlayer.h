#pragma once

#include <memory>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/core/Routine.h"
#include "host/core/Subscription.h"

namespace host {
class AudioSource;
}

// Loads a child's own recordings for a screen to play: only files inside the data folder that are
// there, through the file manager. Its answers come in any order and some never name the clip, so
// a load takes only its own clip, and knows it failed once every load asked for has answered
// without it: a missing or unreadable recording is reported, never waited for.
class RecordingPlayer {
  public:
    // The file manager's answers are heard from here (the screen's OnEnable) until StopListening.
    void Listen();
    void StopListening();
    // A load cut off with its routine is no longer awaited.
    void Forget() { awaitedClip.clear(); }

    // The stored location when it names a file inside the data folder that is there, else "".
    static std::string Playable(const std::string& location);
    // The recording at a playable location, or nullptr when it does not load.
    host::RoutineOf<std::shared_ptr<host::AudioClip>> Load(std::string location);
    // Plays `clip` on `source`; the wait lasts until it has been heard.
    static host::WaitSeconds Play(host::AudioSource& source, std::shared_ptr<host::AudioClip> clip);

  private:
    void OnLoaded(std::shared_ptr<host::AudioClip> clip);
    void Answered();

    host::Subscription loadSuccess;
    host::Subscription loadFailure;
    int pendingLoads = 0;
    std::string awaitedClip;
    std::shared_ptr<host::AudioClip> loaded;
    bool loadFailed = false;
};
