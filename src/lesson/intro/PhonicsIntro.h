#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Set.h"
#include "host/audio/AudioClip.h"
#include "host/core/Behaviour.h"

namespace host {
class Animator;
class AudioSource;
class Image;
class Text;
}  // namespace host

class LoadingPicture;

// Frames a lesson. In the intro scene it shuffles the child's current set into the lesson's set,
// has its six words dealt and shows the phonics and pictures, then fades to the lesson; in the
// outro scene it shows them again, completes the set in the profile, saves, and moves on. The
// scene's intro animation starts PlaySFX and FadeRays.
class PhonicsIntro : public host::Behaviour {
  public:
    static constexpr const char* LessonScene = "Phonics";
    static constexpr const char* CongratulationsScene = "Congratulations";
    static constexpr const char* ListenScene = "Listen";
    static constexpr const char* TitleScene = "Title";

    host::AudioSource* sfxSource = nullptr;
    host::Animator* animator = nullptr;
    bool isIntro = true;
    host::Image* rays = nullptr;
    float raysFadeDuration = 1;
    float delayBeforeNextScene = 2;
    std::vector<std::shared_ptr<host::AudioClip>> sfx;
    std::vector<host::Text*> phonicLabels;
    std::vector<host::Image*> wordSprites;
    // Shown while the words take longer than `loadingDelay`; after `wordsTimeout` seconds the
    // phonics still without a word (or its picture) get packaged words.
    LoadingPicture* loadingPicture = nullptr;
    float loadingDelay = 0.5f;
    float wordsTimeout = 8;

    // The set of the lesson under way: chosen by the intro, read by the lesson and the outro.
    static inline SetPtr currentSet;

    void PlaySFX();
    void FadeRays();

  protected:
    void OnStart() override;
    void OnDisable() override;

  private:
    host::Routine _Start();
    host::Routine _WaitForWords();
    host::Routine _FadeRays();
    bool ChooseSet();
    void ShowSet();
    void MoveOn();
    // Leaves for the title with the reason logged: a frame without a set has nothing to show.
    void GiveUp(const std::string& reason);
    static void FadeTo(const std::string& scene);

    bool fading = false;
};
