#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/audio/AudioClip.h"
#include "host/core/Event.h"
#include "host/core/SingleInstance.h"

namespace host {
class Animator;
class AudioSource;
}  // namespace host

// The mascot of the current scene: sets its animation triggers and loads the sound that goes with
// each move into its voice. It never plays that sound itself: the move's clip reaches the keyframe
// event "Speak" at the moment the mascot speaks. Every play returns the seconds the caller waits.
// It sits on the figure's own object, beside the figure's animator and voice; the one created last
// is `instance`.
class ZibboAnimationManager : public host::SingleInstance<ZibboAnimationManager> {
  public:
    static constexpr const char* PhonesFolder = "Audio/Phones/";
    static constexpr const char* SoundsFolder = "Audio/Zibbo/";
    static constexpr const char* SpeakEvent = "Speak";
    static constexpr float Breath = 0.2f;

    struct Animation {
        std::string trigger;
        std::shared_ptr<const host::AnimationClip> clip;
    };

    static inline const std::array<std::string, 2> approvalTriggers = {"thumbsup", "clap"};
    static inline const std::array<std::string, 3> celebrationTriggers = {"yay", "yipee", "yeehaa"};

    std::vector<Animation> animations;
    host::Animator* animator = nullptr;
    host::AudioSource* audioSource = nullptr;

    // The entries for `triggers` from what the animator's controller plays on its first layer when
    // each is set; a trigger it does not know is left out (and logged).
    static std::vector<Animation> AnimationsOf(const host::Animator& animator, const std::vector<std::string>& triggers);

    static float PlayPhonic(const std::string& name);
    static float PlayAnimation(const std::string& trigger);
    static float PlayApproval();
    static float PlayCelebration();
    static void Listen(bool value);
    // Silences the voice now, and the sound of the move under way before it is reached.
    static void StopSpeaking();
    // Plays the sound the last PlayPhonic or PlayAnimation loaded.
    void Speak();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static ZibboAnimationManager* Require(const std::string& operation);
    // Loads `path` into the voice; a missing clip leaves it silent (so Speak never replays an older
    // sound), logged. The clip's length, 0 when missing.
    float Load(const std::string& path);

    host::Subscription speakListener;
};
