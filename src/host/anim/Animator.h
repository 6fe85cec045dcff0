#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimatedProperty.h"
#include "host/anim/AnimatorController.h"
#include "host/anim/SpriteLibrary.h"
#include "host/core/Behaviour.h"
#include "host/core/Event.h"

namespace host {

class HostObject;
class Image;

// Plays a controller's states on the widgets below its object: triggers, bools, ints and floats
// move each layer between states; the state's clip sets the widgets' properties, cross-fading on
// a transition with a duration; keyframe events are reported as the clip passes them. It runs on
// the game clock, so a paused clock freezes it. A trigger no transition uses is reported and
// ignored, and one that changes nothing in the step it is seen in is dropped, so a stale trigger
// never fires long after it was meant.
class Animator : public Behaviour {
  public:
    // Reads a controller from the packaged resources ("Mascot/Zibbo/Controller"), its clips from
    // the folder "Clips" beside it. False, with the error logged, when a file is missing or bad.
    bool Load(const std::string& controllerPath);
    void SetController(std::shared_ptr<const AnimatorController> value);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Jumps a layer to a state, `normalizedTime` (0..1) through its clip, without a cross-fade;
    // the pose shows at once and events before that point do not fire.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    std::string_view CurrentState(int layer = 0) const;
    // How far the layer's state has played: 1 at the end of its clip, 2 after a loop's second pass.
    float NormalizedTime(int layer = 0) const;
    // The length in seconds of the controller's clip of that name; 0 and a warning when none.
    float ClipLength(std::string_view clip) const;

    // A clip reached an event key ("Speak").
    Event<const std::string&> OnEvent;

    // Advances by `seconds` of game time (OnFrame does, with the frame's time).
    void Step(float seconds);
    // Binds the clips' tracks to the widgets again, after parts were added below the object.
    void Rebind();

  protected:
    void OnFrame() override;

  private:
    struct Channel {
        PropertyAccess access;        // numbers
        Image* image = nullptr;       // pictures
        std::vector<Sprite> sprites;  // for pictures; 0 is the picture it showed when bound
        std::vector<std::string> spriteNames;
        bool discrete = false;
        float rest = 0;
        float written = 0;
    };
    struct BoundTrack {
        const AnimationTrack* track = nullptr;
        int channel = 0;
        std::vector<int> pictures;  // the track's picture index → the channel's sprite index
    };
    struct LayerRun {
        int state = 0;
        float elapsed = 0;    // clip seconds in the state
        bool entered = true;  // events at the state's very start are still to fire
        int previous = -1;    // the state fading out, if any
        float previousElapsed = 0;
        float fade = 0;
        float fadeDuration = 0;
    };

    std::optional<int> Parameter(std::string_view name, AnimatorController::ParameterType type) const;
    void SetParameter(std::string_view name, AnimatorController::ParameterType type, float value);
    float GetParameter(std::string_view name, AnimatorController::ParameterType type) const;
    int ChannelFor(const AnimationTrack& track, const std::string& clip);
    int NewChannel(const AnimationTrack& track, const std::string& clip);
    BoundTrack Bind(const AnimationTrack& track, const std::string& clip);
    int SpriteIndex(Channel& channel, const std::string& name, const std::string& clip);
    void Advance(size_t layer, float seconds);
    void FireEvents(const AnimatorController::State& state, float from, float to);
    bool TryTransitions(size_t layer);
    bool Allows(const AnimatorController::Transition& transition, const AnimatorController::Layer& layer,
                const LayerRun& run, int& trigger) const;
    void Enter(LayerRun& run, int state, float duration);
    void DropUnusedTriggers();
    void ApplyPose();
    void BlendLayer(size_t layer);
    void Write();
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<float> parameters;
    std::vector<char> armed;     // triggers the current step sees
    std::vector<char> consumed;  // armed triggers a transition took
    std::vector<LayerRun> runs;
    std::vector<Channel> channels;
    std::map<std::string, int> channelByKey;                  // -1: reported as unbindable
    std::vector<std::vector<std::vector<BoundTrack>>> bound;  // [layer][state]
    bool bindNeeded = true;
    // Scratch for blending, reused every frame.
    std::vector<float> pose, fromValue, toValue;
    std::vector<long> fromMark, toMark;
    std::vector<int> touched;
    long stamp = 0;
};

}  // namespace host
