/*
 * Shows a set's phonics and word pictures at either end of a lesson, then fades in the rays and
 * moves to the next scene; isIntro decides which end it is. At the opening, _Start picks the
 * profile's set and waits for its words before drawing them. At the close, currentSet must already
 * be there, and MoveOn records the set as completed. A missing profile, set or words leads to
 * GiveUp, which returns to the title.
 */
#include "lesson/intro/PhonicsIntro.h"

#include <algorithm>

#include "accounts/UserManager.h"
#include "content/ContentManager.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "host/util/Random.h"
#include "lesson/PhonicLabel.h"
#include "lesson/intro/LoadingPicture.h"
#include "lesson/progress/TurnRecorder.h"
#include "ui/SceneLoader.h"

namespace {

constexpr size_t kSfxInUse = 3;

// Null entries count as not ready, so the result can stay below the number of words.
int ReadyWords(const Set& set) {
    return static_cast<int>(
        std::count_if(set.words.begin(), set.words.end(), [](const WordPtr& word) { return word && word->DataLoaded(); }));
}

}  // namespace

void PhonicsIntro::OnStart() {
    sfxSource = Object().GetComponent<host::AudioSource>();
    animator = Object().GetComponent<host::Animator>();
    StartRoutine(_Start());
}

host::Routine PhonicsIntro::_Start() {
    if (isIntro) {
        if (!ChooseSet()) co_return;
        co_await _WaitForWords();
        if (!currentSet->WordsLoaded()) {
            GiveUp("no words for the set, not even packaged ones");
            co_return;
        }
    } else if (!currentSet) {
        GiveUp("no lesson to close");
        co_return;
    }
    ShowSet();
    if (animator) animator->SetTrigger("start");
}

bool PhonicsIntro::ChooseSet() {
    const auto user = UserManager::CurrentUser();
    const auto* content = ContentManager::Instance();
    const SetPtr set = user && content ? content->GetSet(user->CurrentSet()) : nullptr;
    if (!set) {
        GiveUp(!user ? "no profile is chosen" : "no content for the profile's set");
        return false;
    }
    // The later steps work on what ShuffleSet returns. LoadWords may return before the words are
    // there, which is why _Start waits for them next.
    currentSet = set->ShuffleSet();
    currentSet->LoadWords();
    return true;
}

// The list and pictures usually come within a few frames; the picture shows only when they take
// longer, and the packaged words end a wait that the network would never end.
host::Routine PhonicsIntro::_WaitForWords() {
    const double start = host::GameClock::Time();
    while (!currentSet->WordsLoaded()) {
        const double waited = host::GameClock::Time() - start;
        if (waited >= wordsTimeout) {
            host::Log::Warning("Phonics intro: the words did not come in " + std::to_string(wordsTimeout) +
                               " s; dealing packaged words for the rest");
            // The packaged words can be lacking too, so _Start checks WordsLoaded once more after
            // this wait.
            currentSet->LoadDefaultWords();
            break;
        }
        if (loadingPicture && waited >= loadingDelay) loadingPicture->Show(ReadyWords(*currentSet));
        co_await host::NextFrame{};
    }
    if (loadingPicture) loadingPicture->Hide();
}

void PhonicsIntro::ShowSet() {
    const auto* content = ContentManager::Instance();
    for (size_t i = 0; i < currentSet->phonics.size(); ++i) {
        const Phonic* phonic = content ? content->GetPhonic(currentSet->phonics[i]) : nullptr;
        if (i < phonicLabels.size() && phonic) PhonicLabel::Show(*phonicLabels[i], *phonic);
        // The set's lists and the scene's labels and pictures may differ in length; whatever has
        // no partner is skipped and stays as it was.
        const WordPtr& word = i < currentSet->words.size() ? currentSet->words[i] : nullptr;
        if (i < wordSprites.size() && word) wordSprites[i]->SetPicture(word->Illustration());
    }
}

void PhonicsIntro::PlaySFX() {
    // Limits the choice to the first three clips: five in sfx give 3, two give 2, and an empty
    // list returns before a random index is asked for.
    const size_t usable = std::min(sfx.size(), kSfxInUse);
    if (usable == 0 || !sfxSource) return;
    const auto& clip = sfx[static_cast<size_t>(host::Random::Range(0, static_cast<int>(usable)))];
    if (!clip) return;
    sfxSource->SetClip(clip);
    sfxSource->Play();
}

void PhonicsIntro::FadeRays() {
    // Once only: a second start would complete the set twice.
    if (fading) return;
    fading = true;
    StartRoutine(_FadeRays());
}

host::Routine PhonicsIntro::_FadeRays() {
    const double start = host::GameClock::Time();
    for (;;) {
        const double elapsed = host::GameClock::Time() - start;
        // Half a second into a two-second fade gives an alpha of 0.25. A duration of zero or less
        // gives 1 at once and avoids the division.
        const float fraction =
            raysFadeDuration > 0 ? std::clamp(static_cast<float>(elapsed / raysFadeDuration), 0.0f, 1.0f) : 1.0f;
        if (rays) rays->color.a = fraction;
        // Tested after the alpha is set, so the rays reach exactly 1 before the loop ends.
        if (fraction >= 1) break;
        co_await host::NextFrame{};
    }
    co_await host::WaitSeconds{delayBeforeNextScene};
    MoveOn();
}

void PhonicsIntro::MoveOn() {
    if (isIntro) {
        FadeTo(LessonScene);
        return;
    }
    const auto user = UserManager::CurrentUser();
    if (!user) {
        GiveUp("no profile to complete the set in");
        return;
    }
    // Kept from before CompleteSet, which may change it, so that the two values can be compared
    // below.
    const SetId before = user->completedSets;
    TurnRecorder::SetCompleted(*user, user->CurrentSet());
    user->CompleteSet();
    UserManager::Save();
    // True only when this very completion brings completedSets to All. If it was All already,
    // finishing a set again leads to the listen scene instead.
    const bool lastOne = before != SetId::All && user->completedSets == SetId::All;
    FadeTo(lastOne ? CongratulationsScene : ListenScene);
}

void PhonicsIntro::OnDisable() {
    // The intro leaves its words loaded when it is disabled; only the closing end unloads them.
    if (isIntro || !currentSet) return;
    for (const auto& word : currentSet->words) {
        if (word) word->UnloadWord();
    }
}

void PhonicsIntro::GiveUp(const std::string& reason) {
    host::Log::Error("Phonics intro: " + reason + "; back to the title");
    FadeTo(TitleScene);
}

void PhonicsIntro::FadeTo(const std::string& scene) {
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}
