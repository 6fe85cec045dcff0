/*
 * Opens one set at a time and plays the recordings of its words. LoadSet reaches the screen
 * through the registered instance; Open fills labels, pictures and marks, and the play routines
 * then fetch each clip through the RecordingPlayer and wait until it has been heard. Starting,
 * closing, leaving and disabling all pass through StopPlayback, so one request at a time uses the
 * source and the player. playbackPanelLoaded decides whether the back key closes the set or leaves
 * the screen.
 */
#include "lesson/listen/ListenBack.h"

#include <filesystem>

#include "accounts/UserManager.h"
#include "content/ContentManager.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/Text.h"
#include "host/util/Analytics.h"
#include "host/util/Paths.h"
#include "lesson/PhonicLabel.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

// A key that is not there gives "", which the callers read as nothing stored.
std::string EntryOf(const std::map<std::string, std::string>& entries, const std::string& key) {
    const auto it = entries.find(key);
    return it == entries.end() ? "" : it->second;
}

}  // namespace

void ListenBack::OnCreate() {
    ReplaceInstance();
    uiAnimator = Object().GetComponent<host::Animator>();
    playbackSource = Object().GetComponent<host::AudioSource>();
}

void ListenBack::OnEnable() {
    player.Listen();
    backKey = SwipeManager::OnReturnButtonDetected.Listen([this] { ClosePanels(); });
}

void ListenBack::OnDisable() {
    // This also drops the load being awaited; its routine is stopped below.
    player.StopListening();
    backKey.Reset();
    StopPlayback();
}

void ListenBack::OnDestroy() {
    UnregisterInstance();
}

void ListenBack::LoadSet(SetPtr set) {
    if (!instance) {
        host::Log::Warning("Listen back: no screen to open a set on");
        return;
    }
    instance->Open(std::move(set));
}

void ListenBack::Open(SetPtr set) {
    // A null set leaves an opened set and its playback as they are.
    if (!set) return;
    StopPlayback();
    loadedSet = std::move(set);
    for (size_t i = 0; i < loadedSet->phonics.size(); ++i) ShowWord(i);
    if (gallery) gallery->SetActive(false);
    if (setPanel) setPanel->SetActive(true);
    if (uiAnimator) uiAnimator->SetBool(ShowSet, true);
    playbackPanelLoaded = true;
}

// The phonic, the picture of its last word read, and whether there is a recording to hear.
void ListenBack::ShowWord(size_t i) {
    const ContentManager* content = ContentManager::Instance();
    const Phonic* phonic = content ? content->GetPhonic(loadedSet->phonics[i]) : nullptr;
    if (i < phonicLabels.size() && phonic) PhonicLabel::Show(*phonicLabels[i], *phonic);
    const auto user = UserManager::CurrentUser();
    if (i < wordImages.size()) {
        // The map is keyed by the phonic's name and holds a path relative to the data folder.
        // Without a user or a phonic the path stays empty, and the image is hidden without a
        // warning.
        const std::string relative = user && phonic ? EntryOf(user->lastReadWords, phonic->name) : "";
        const std::filesystem::path file = relative.empty() ? "" : host::Paths::ResolveInDataDir(relative);
        auto picture = file.empty() ? nullptr : host::Picture::Load(file.string());
        if (!relative.empty() && !picture) host::Log::Warning("Listen back: no word picture at " + relative);
        wordImages[i]->SetPicture(picture);
        // Hidden when there is no picture, so an earlier set's picture does not stay under this
        // phonic.
        wordImages[i]->Object().SetActive(picture != nullptr);
    }
    SetShown(missingMarks, i, RecordingOf(i).empty());
    SetShown(playingMarks, i, false);
}

std::string ListenBack::RecordingOf(size_t i) const {
    const ContentManager* content = ContentManager::Instance();
    const auto user = UserManager::CurrentUser();
    const Phonic* phonic = loadedSet && content && i < loadedSet->phonics.size() ? content->GetPhonic(loadedSet->phonics[i]) : nullptr;
    if (!user || !phonic) return "";
    // The key has the form the lesson gives a word's clip: phonic "sh" is looked up as "sh_word".
    return RecordingPlayer::Playable(EntryOf(user->audioLocations, phonic->name + WordClipSuffix));
}

// The mark itself holds the state, so the answer is as fresh as the last ShowWord or _PlayPhonic.
// An index out of range, or a word without a mark, counts as not missing.
bool ListenBack::IsMissing(int phonicIndex) const {
    return phonicIndex >= 0 && static_cast<size_t>(phonicIndex) < missingMarks.size() &&
           missingMarks[phonicIndex] && missingMarks[phonicIndex]->ActiveSelf();
}

void ListenBack::PlayPhonic(int phonicIndex) {
    host::Analytics::Send("ListenBack_PhonicPlayed");
    // Must come before StartRoutine: it stops all routines, the new one included if that were
    // already started.
    StopPlayback();
    StartRoutine(_PlayPhonic(phonicIndex));
}

void ListenBack::PlaySet() {
    host::Analytics::Send("ListenBack_SetPlayed");
    StopPlayback();
    StartRoutine(_PlaySet());
}

// A new request cuts the one under way at once.
void ListenBack::StopPlayback() {
    StopAllRoutines();
    if (playbackSource) playbackSource->Stop();
    player.Forget();
    // A routine that was cut never reaches the line that hides its mark, so every playing mark is
    // cleared here.
    for (size_t i = 0; i < playingMarks.size(); ++i) SetShown(playingMarks, i, false);
}

host::Routine ListenBack::_PlayPhonic(int phonicIndex) {
    // A negative index becomes a huge value here; the check below returns before it is used.
    const auto i = static_cast<size_t>(phonicIndex);
    if (!loadedSet || phonicIndex < 0 || i >= loadedSet->phonics.size() || !playbackSource) co_return;
    playbackSource->Stop();
    fileLoaded = false;
    const std::string location = RecordingOf(i);
    // Checked again here: a recording deleted since the set was opened is missing now.
    SetShown(missingMarks, i, location.empty());
    if (location.empty()) co_return;
    auto clip = co_await player.Load(location);
    if (!clip) {
        // The file was there but gave no clip, so it is marked like one that is absent.
        SetShown(missingMarks, i, true);
        co_return;
    }
    fileLoaded = true;
    SetShown(playingMarks, i, true);
    co_await RecordingPlayer::Play(*playbackSource, std::move(clip));
    SetShown(playingMarks, i, false);
}

host::Routine ListenBack::_PlaySet() {
    // Each word is awaited to its end before the next starts, since the player can await one clip
    // at a time. A missing recording returns at once, so with word 2 missing, word 3 follows word
    // 1 directly.
    for (size_t i = 0; loadedSet && i < loadedSet->phonics.size(); ++i) co_await _PlayPhonic(static_cast<int>(i));
}

void ListenBack::SetShown(const std::vector<host::HostObject*>& marks, size_t i, bool shown) {
    if (i < marks.size() && marks[i]) marks[i]->SetActive(shown);
}

void ListenBack::BackButton() {
    StopPlayback();
    // From here the back key means home, no longer close.
    playbackPanelLoaded = false;
    if (uiAnimator) uiAnimator->SetBool(ShowSet, false);
    if (setPanel) setPanel->SetActive(false);
    if (gallery) gallery->SetActive(true);
}

void ListenBack::HomeButton() {
    // Dropped before the fade, so another press of the back key during it does not ask for a
    // second one.
    backKey.Reset();
    FadeTo(TitleScene);
}

void ListenBack::NextButton() {
    FadeTo(IntroScene);
}

void ListenBack::ClosePanels() {
    if (playbackPanelLoaded) {
        BackButton();
    } else {
        HomeButton();
    }
}

void ListenBack::FadeTo(const char* scene) {
    // Playback ends as the fade begins, not only when the screen is disabled.
    StopPlayback();
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}
