/*
 * Turns the speech service's events into a value that a lesson routine can await. Fetch listens
 * for both outcomes, requests the word, then suspends until one arrives or the game clock reaches
 * the deadline. A failure and a timeout both give a null clip, but only the timeout logs a
 * warning.
 */
#include "lesson/phonics/SynthesisedWord.h"

#include "content/TTSManager.h"
#include "content/quorvel/Locale.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "host/core/Subscription.h"
#include "host/net/Network.h"
#include "settings/QVSettings.h"

host::RoutineOf<std::shared_ptr<host::AudioClip>> SynthesisedWord::Fetch(std::string text, float timeout) {
    std::shared_ptr<host::AudioClip> clip;
    bool answered = false;
    // Every subscriber hears every clip: the first answer after the request is this one's.
    host::Subscription delivered =
        TTSManager::OnClipDownloaded.Listen([&](std::shared_ptr<host::AudioClip> spoken, const std::string&) {
            if (answered) return;
            answered = true;
            clip = std::move(spoken);
            if (!clip) host::Log::Info("+++ No Clip Available +++");
        });
    host::Subscription failed = TTSManager::OnClipDownloadFailed.Listen([&] { answered = true; });
    TTSManager::DownloadAudio(text, Quorvel::Locale::EN);
    const double end = host::GameClock::Time() + timeout;
    co_await host::WaitUntil{[&] { return answered || host::GameClock::Time() >= end; }};
    if (!answered) host::Log::Warning("Lesson: no spoken word for \"" + text + "\" in time");
    co_return clip;
}

bool SynthesisedWord::IsLocal() {
    return host::Network::IsLoopbackHost(host::Network::HostOf(Quorvel::QVSettings::QuorvelAPIPath()));
}
