/*
 * Turns the file manager's broadcast answers into one result that a routine can await. Load notes
 * the clip it wants, asks for the file and suspends; the two callbacks fill loaded or loadFailed,
 * which end the wait. Listen must come before Load, or no answer would arrive to end it.
 */
#include "lesson/listen/RecordingPlayer.h"

#include <algorithm>
#include <filesystem>

#include "assessment/KYFileManager.h"
#include "host/audio/AudioSource.h"
#include "host/util/Paths.h"

using KrelbyLabs::KYFileManager;

void RecordingPlayer::Listen() {
    loadSuccess = KYFileManager::OnFileLoadSuccess.Listen(
        [this](std::shared_ptr<host::AudioClip> clip, const std::string&) { OnLoaded(std::move(clip)); });
    loadFailure = KYFileManager::OnFileLoadFailed.Listen([this](const std::string&) { Answered(); });
}

void RecordingPlayer::StopListening() {
    loadSuccess.Reset();
    loadFailure.Reset();
    Forget();
}

std::string RecordingPlayer::Playable(const std::string& location) {
    const std::filesystem::path file = location.empty() ? "" : host::Paths::ResolveInDataDir(location);
    // With an error code the check returns false on a file system error where it would otherwise
    // throw.
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error) ? location : "";
}

host::RoutineOf<std::shared_ptr<host::AudioClip>> RecordingPlayer::Load(std::string location) {
    loaded.reset();
    loadFailed = false;
    // Answers are matched by file name without folder or extension: "ann/sh_word.wav" waits for
    // "sh_word". Name and count are set before the request, so an answer given during the call is
    // not lost.
    awaitedClip = host::Paths::ResolveInDataDir(location).stem().string();
    ++pendingLoads;
    KYFileManager::LoadFile("", location);
    co_await host::WaitUntil{[this] { return loaded || loadFailed; }};
    awaitedClip.clear();
    // Still null after a failure.
    co_return std::move(loaded);
}

host::WaitSeconds RecordingPlayer::Play(host::AudioSource& source, std::shared_ptr<host::AudioClip> clip) {
    // Read before the clip is moved away; no clip means no wait.
    const double length = clip ? clip->Length() : 0.0;
    source.SetClip(std::move(clip));
    source.Play();
    return {length};
}

void RecordingPlayer::OnLoaded(std::shared_ptr<host::AudioClip> clip) {
    if (!awaitedClip.empty() && !loaded && clip && clip->Name() == awaitedClip) loaded = std::move(clip);
    // Counted after the clip is stored, so a last answer that brings it is not taken for a
    // failure.
    Answered();
}

// Loads that were cut off still owe an answer, so the count outlives Forget. With one forgotten
// and one awaited it is 2: a first failure leaves 1 and the wait goes on, a second leaves 0 and
// ends it.
void RecordingPlayer::Answered() {
    pendingLoads = std::max(0, pendingLoads - 1);
    if (!awaitedClip.empty() && pendingLoads == 0 && !loaded) loadFailed = true;
}
