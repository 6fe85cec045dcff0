/*
 * Plays a controller's layered states and writes the resulting pose to components of its object
 * and those below it. Each step arms the waiting triggers, then advances each layer, fires its
 * events and takes at most one transition, then clears the armed triggers and applies the pose.
 * The pose starts from the rest values, and each layer blends over the ones before it. Clips are
 * tied to components late, on the first step or pose after a controller is set. Parameters of
 * every type are floats in one array, in the order of the controller's list.
 */
#include "host/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"

namespace host {

namespace {

using Type = AnimatorController::ParameterType;

// Events at a state's very first instant fire as it is entered.
constexpr float kBeforeStart = -1e-6f;

const char* TypeName(Type type) {
    switch (type) {
        case Type::Trigger:
            return "trigger";
        case Type::Bool:
            return "bool";
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
    }
    return "";
}

}  // namespace

// When loading fails, the current controller stays in place and keeps playing.
bool Animator::Load(const std::string& controllerPath) {
    std::string error;
    auto loaded = AnimatorController::Load(controllerPath, error);
    if (!loaded) {
        Log::Error("Animation: " + error);
        return false;
    }
    SetController(std::move(loaded));
    return true;
}

// Starts afresh: parameters return to their defaults and each layer to its default state. A null
// controller leaves no layers, and stepping then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    parameters.clear();
    runs.clear();
    if (!controller) return;
    for (const auto& parameter : controller->Parameters()) parameters.push_back(parameter.defaultValue);
    // Both arrays run parallel to the parameters, and Step indexes all three together.
    armed.assign(parameters.size(), 0);
    consumed.assign(parameters.size(), 0);
    for (const auto& layer : controller->Layers()) runs.push_back({layer.defaultState});
    // The existing bindings belong to the previous controller's clips and must be rebuilt before
    // the next pose.
    bindNeeded = true;
}

std::string Animator::Describe() const {
    return "Animator " + Object().Path();
}

// Name and type must both match. Asking for a Bool under the name of an Int parameter warns and
// gives nothing, just like an unknown name.
std::optional<int> Animator::Parameter(std::string_view name, Type type) const {
    if (controller) {
        if (auto index = controller->FindParameter(name); index && controller->Parameters()[*index].type == type) {
            return index;
        }
    }
    if (type == Type::Trigger) {
        Log::Warning(Describe() + ": no transition uses the trigger \"" + std::string(name) + "\"; ignored");
    } else {
        Log::Warning(Describe() + ": no " + TypeName(type) + " parameter \"" + std::string(name) + "\"");
    }
    return std::nullopt;
}

void Animator::SetParameter(std::string_view name, Type type, float value) {
    if (auto index = Parameter(name, type)) parameters[*index] = value;
}

// A failed lookup reads as 0, so GetBool gives false and the number getters give 0.
float Animator::GetParameter(std::string_view name, Type type) const {
    const auto index = Parameter(name, type);
    return index ? parameters[*index] : 0.0f;
}

// The trigger waits as a 1 until the next step. Setting it twice before that step counts once.
void Animator::SetTrigger(std::string_view name) {
    SetParameter(name, Type::Trigger, 1);
}

// Works only before a step has armed the trigger, since transitions look at the armed copy and not
// at this value.
void Animator::ResetTrigger(std::string_view name) {
    SetParameter(name, Type::Trigger, 0);
}

void Animator::SetBool(std::string_view name, bool value) {
    SetParameter(name, Type::Bool, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
    return GetParameter(name, Type::Bool) != 0;
}

// Whole numbers up to 16777216 in size survive storage as a float exactly.
void Animator::SetInteger(std::string_view name, int value) {
    SetParameter(name, Type::Int, static_cast<float>(value));
}

int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(GetParameter(name, Type::Int));
}

void Animator::SetFloat(std::string_view name, float value) {
    SetParameter(name, Type::Float, value);
}

float Animator::GetFloat(std::string_view name) const {
    return GetParameter(name, Type::Float);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller || layer < 0 || layer >= static_cast<int>(runs.size())) {
        Log::Warning(Describe() + ": no layer " + std::to_string(layer) + " to play \"" + std::string(state) + "\" on");
        return;
    }
    const auto& states = controller->Layers()[layer].states;
    const int index = controller->Layers()[layer].FindState(state);
    if (index < 0) {
        Log::Warning(Describe() + ": no state \"" + std::string(state) + "\" in layer " + std::to_string(layer));
        return;
    }
    LayerRun& run = runs[layer];
    // A duration of 0 cuts straight to the state and drops any fade still running on the layer.
    Enter(run, index, 0);
    const auto& clip = states[index].clip;
    // Half way into a clip of 1.8 seconds means 0.9 seconds elapsed. A state without a clip begins
    // at 0.
    run.elapsed = clip ? std::clamp(normalizedTime, 0.0f, 1.0f) * clip->length : 0;
    // Events at time 0 fire only for a start at the very beginning; a start further in skips them.
    run.entered = normalizedTime <= 0;
    // Shows the new state at once instead of waiting for the next step.
    ApplyPose();
}

// During a fade this is the state being entered. With no controller there are no layers, so the
// range check also guards the pointer below.
std::string_view Animator::CurrentState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(runs.size())) return {};
    return controller->Layers()[layer].states[runs[layer].state].name;
}

// Not wrapped or clamped: a loop of 1.8 seconds gives 2.25 after 4.05 seconds, a quarter into its
// third pass. A state without a clip reads as finished.
float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(runs.size())) return 0;
    const auto& clip = controller->Layers()[layer].states[runs[layer].state].clip;
    return clip ? runs[layer].elapsed / clip->length : 1.0f;
}

float Animator::ClipLength(std::string_view clip) const {
    if (controller) {
        if (auto it = controller->Clips().find(clip); it != controller->Clips().end()) return it->second->length;
    }
    Log::Warning(Describe() + ": no clip \"" + std::string(clip) + "\"");
    return 0;
}

void Animator::OnFrame() {
    const auto delta = static_cast<float>(GameClock::DeltaTime());
    // While game time stands still no step runs, so triggers set meanwhile are kept until it moves
    // again.
    if (delta > 0) Step(delta);
}

void Animator::Step(float seconds) {
    if (!controller) return;
    if (bindNeeded) Rebind();
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Transitions in this step see this snapshot. A trigger first set later in the step is not
        // armed, so the clean-up spares it for the next one.
        armed[i] = controller->Parameters()[i].type == Type::Trigger && parameters[i] != 0;
        consumed[i] = 0;
    }
    for (size_t layer = 0; layer < runs.size(); ++layer) {
        // Time moves before transitions are tried, so one that waits for the clip's end can start
        // in the step that reaches it.
        Advance(layer, seconds);
        TryTransitions(layer);
    }
    // Runs after all layers, so that one trigger can start a transition in several of them.
    DropUnusedTriggers();
    ApplyPose();
}

void Animator::Advance(size_t layer, float seconds) {
    LayerRun& run = runs[layer];
    const auto& states = controller->Layers()[layer].states;
    // A freshly entered state starts just below zero, because the event interval leaves out its
    // lower end and would otherwise miss an event at time 0.
    const float from = run.entered ? run.elapsed + kBeforeStart : run.elapsed;
    run.entered = false;
    run.elapsed += seconds * states[run.state].speed;
    FireEvents(states[run.state], from, run.elapsed);
    if (run.previous < 0) return;
    // The outgoing state keeps moving while it fades, but fires no events.
    run.previousElapsed += seconds * states[run.previous].speed;
    // The fade runs on unscaled seconds; a state's speed does not shorten or stretch it.
    run.fade += seconds;
    // An index of -1 means that no fade is running.
    if (run.fade >= run.fadeDuration) run.previous = -1;
}

// The interval leaves out its start and includes its end, so an event exactly on the border
// between two steps fires once.
void Animator::FireEvents(const AnimatorController::State& state, float from, float to) {
    if (!state.clip || state.clip->events.empty()) return;
    const AnimationClip& clip = *state.clip;
    for (const AnimationEvent& event : clip.events) {
        if (!clip.loop) {
            if (from < event.time && event.time <= to) OnEvent.Invoke(event.name);
            continue;
        }
        // Every pass of a loop that reaches the event's time within (from, to].
        for (float at = event.time + std::ceil((from - event.time) / clip.length) * clip.length; at <= to;
             at += clip.length) {
            // With a length of 2 and an event at 0.5, the interval from 1.9 to 2.6 starts at 0.5 +
            // 1 * 2 = 2.5 and fires. The next interval begins at 2.6 and finds nothing until 4.5.
            // If an interval starts exactly at 2.5, the first candidate is 2.5 again, and this
            // check drops it because the step before has fired it.
            if (at > from) OnEvent.Invoke(event.name);
        }
    }
}

// The trigger may be filled in even when the answer is false, so callers may read it only after a
// true one.
bool Animator::Allows(const AnimatorController::Transition& transition, const AnimatorController::Layer& layer,
                      const LayerRun& run, int& trigger) const {
    if (transition.from != AnimatorController::AnyState && transition.from != run.state) return false;
    trigger = -1;
    if (!transition.triggers.empty()) {
        // One armed trigger out of the list is enough, and the first armed one is reported. The
        // conditions below must all hold.
        const auto it =
            std::find_if(transition.triggers.begin(), transition.triggers.end(), [&](int t) { return armed[t] != 0; });
        if (it == transition.triggers.end()) return false;
        trigger = *it;
    } else if (transition.from == AnimatorController::AnyState && transition.to == run.state) {
        return false;  // a condition that stays true would restart the state every frame
    }
    for (const auto& condition : transition.conditions) {
        if (!condition.Holds(parameters[condition.parameter])) return false;
    }
    const auto& clip = layer.states[run.state].clip;
    // Elapsed time is not wrapped, so a looping clip counts as ended from its first full pass on,
    // and a state without a clip at once. A trigger that comes before the end is not saved for it:
    // the step clears it.
    return !transition.atEnd || !clip || run.elapsed >= clip->length;
}

bool Animator::TryTransitions(size_t layer) {
    LayerRun& run = runs[layer];
    const auto& definition = controller->Layers()[layer];
    // The first transition that is allowed wins, so their order in the controller is their
    // priority.
    for (const auto& transition : definition.transitions) {
        int trigger = -1;
        if (!Allows(transition, definition, run, trigger)) continue;
        // Only marks the trigger as used. It stays armed, so later layers can still react to it.
        if (trigger >= 0) consumed[trigger] = 1;
        Enter(run, transition.to, transition.duration);
        return true;
    }
    return false;
}

// The layer remembers a single outgoing state. A transition taken during a fade therefore drops
// the older state and fades from the one that was being entered.
void Animator::Enter(LayerRun& run, int state, float duration) {
    if (duration > 0) {
        // The outgoing state and its time must be saved before they are overwritten below.
        run.previous = run.state;
        run.previousElapsed = run.elapsed;
        run.fade = 0;
        run.fadeDuration = duration;
    } else {
        run.previous = -1;
    }
    run.state = state;
    run.elapsed = 0;
    // Lets the next Advance fire the events at the state's first instant.
    run.entered = true;
}

// Clears each armed trigger whether or not it was used, so none carries over to start a transition
// in a later step; unused ones are also logged.
void Animator::DropUnusedTriggers() {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!armed[i]) continue;
        parameters[i] = 0;
        if (!consumed[i]) {
            Log::Info(Describe() + ": the trigger \"" + controller->Parameters()[i].name +
                      "\" started no transition; dropped");
        }
    }
}

void Animator::Rebind() {
    bindNeeded = false;
    channels.clear();
    channelByKey.clear();
    bound.clear();
    if (!controller) return;
    for (const auto& layer : controller->Layers()) {
        // The lists mirror the controller's layers and states index by index, so a state without a
        // clip still needs its empty entry.
        auto& states = bound.emplace_back();
        for (const auto& state : layer.states) {
            auto& tracks = states.emplace_back();
            if (!state.clip) continue;
            for (const auto& track : state.clip->tracks) {
                BoundTrack binding = Bind(track, state.clip->name);
                // A track that finds no component is left out, and the rest of the clip still
                // plays.
                if (binding.channel >= 0) tracks.push_back(std::move(binding));
            }
        }
    }
    // The arrays are sized only now, when the number of channels is known.
    const size_t count = channels.size();
    pose.assign(count, 0);
    fromValue.assign(count, 0);
    toValue.assign(count, 0);
    fromMark.assign(count, 0);
    toMark.assign(count, 0);
    // BlendLayer raises the stamp before using it, so the zeroed marks never pass for current
    // ones.
    stamp = 0;
}

// The binding keeps a pointer to the track inside its clip, so it is usable only while that clip
// lives.
Animator::BoundTrack Animator::Bind(const AnimationTrack& track, const std::string& clip) {
    BoundTrack binding{&track, ChannelFor(track, clip), {}};
    if (binding.channel < 0 || !track.IsPicture()) return binding;
    // Translates the track's picture numbers into the channel's. Clips that share an image can
    // list names in different orders, so picture 0 of one track may be picture 2 of the channel.
    for (const std::string& name : track.pictures) {
        binding.pictures.push_back(SpriteIndex(channels[binding.channel], name, clip));
    }
    return binding;
}

int Animator::ChannelFor(const AnimationTrack& track, const std::string& clip) {
    // The separator keeps path and channel apart, so that two different pairs cannot run together
    // into one key.
    const std::string key = track.target + '\x1f' + track.channel;
    if (auto it = channelByKey.find(key); it != channelByKey.end()) return it->second;
    const int index = NewChannel(track, clip);
    // A failure is stored as -1 too, which spares later clips the search and a second warning.
    // Clips animating the same number share one channel, which lets their states blend.
    channelByKey.emplace(key, index);
    return index;
}

// Each fault is reported once, for the first clip that names the channel.
int Animator::NewChannel(const AnimationTrack& track, const std::string& clip) {
    HostObject* target = track.target.empty() ? &Object() : Object().FindChild(track.target);
    const std::string where = Describe() + ": clip \"" + clip + "\" animates \"" + track.target + "\"";
    if (!target) {
        Log::Warning(where + ", which is not below it");
        return -1;
    }
    Channel channel;
    if (track.IsPicture()) {
        channel.image = target->GetComponent<Image>();
        if (!channel.image) {
            Log::Warning(where + ", which shows no picture");
            return -1;
        }
        // Entry 0 is the picture shown at binding, under an empty name. It also stands in for
        // names that the library lacks.
        channel.sprites.push_back({channel.image->GetPicture(), channel.image->GetHiResPicture()});
        channel.spriteNames.emplace_back();
        channel.discrete = true;
    } else {
        auto access = AnimatedProperty::Bind(*target, track.channel);
        if (!access) {
            Log::Warning(where + ", which has no \"" + track.channel + "\"");
            return -1;
        }
        channel.access = *access;
        channel.discrete = access->discrete;
        // The value found at binding is where the channel rests when no state animates it.
        // Counting it as already written avoids a needless first write. A later controller takes
        // its rest values from whatever the components hold at that time.
        channel.rest = channel.written = access->Get();
    }
    channels.push_back(std::move(channel));
    return static_cast<int>(channels.size()) - 1;
}

int Animator::SpriteIndex(Channel& channel, const std::string& name, const std::string& clip) {
    // Starts at 1 to pass over the unnamed picture in entry 0.
    for (size_t i = 1; i < channel.spriteNames.size(); ++i) {
        if (channel.spriteNames[i] == name) return static_cast<int>(i);
    }
    const auto* library = Object().GetComponent<SpriteLibrary>();
    const Sprite* sprite = library ? library->Find(name) : nullptr;
    if (!sprite) {
        Log::Warning(Describe() + ": clip \"" + clip + "\" shows the picture \"" + name + "\", which it does not have");
        return 0;
    }
    channel.sprites.push_back(*sprite);
    // Names and pictures are added in pairs, so one index serves both lists.
    channel.spriteNames.push_back(name);
    return static_cast<int>(channel.sprites.size()) - 1;
}

void Animator::ApplyPose() {
    if (!controller) return;
    if (bindNeeded) Rebind();
    // Starting again from rest lets a channel return there once no playing state animates it.
    for (size_t i = 0; i < channels.size(); ++i) pose[i] = channels[i].rest;
    for (size_t layer = 0; layer < runs.size(); ++layer) BlendLayer(layer);
    Write();
}

// Sets the channels the layer's states animate, over what the layers below set.
void Animator::BlendLayer(size_t layer) {
    const LayerRun& run = runs[layer];
    const auto& states = controller->Layers()[layer].states;
    // A new stamp outdates all earlier marks at once, without clearing the arrays for each layer.
    ++stamp;
    touched.clear();
    const auto sample = [&](const std::vector<BoundTrack>& tracks, const AnimatorController::State& state,
                            float elapsed, std::vector<float>& values, std::vector<long>& marks) {
        const float time = state.clip ? state.clip->LocalTime(elapsed) : 0;
        for (const BoundTrack& t : tracks) {
            float value = t.track->Evaluate(time);
            // Picture tracks are never blended, so the value is a whole index and the cast loses
            // nothing.
            if (!t.pictures.empty()) value = static_cast<float>(t.pictures[static_cast<size_t>(value)]);
            values[t.channel] = value;
            // Checked before the mark is set, so a channel that both states animate is listed
            // once.
            if (fromMark[t.channel] != stamp && toMark[t.channel] != stamp) touched.push_back(t.channel);
            marks[t.channel] = stamp;
        }
    };
    if (run.previous >= 0) {
        sample(bound[layer][run.previous], states[run.previous], run.previousElapsed, fromValue, fromMark);
    }
    sample(bound[layer][run.state], states[run.state], run.elapsed, toValue, toMark);
    // A fade of 0.4 seconds is a quarter done after 0.1, and that fraction is then eased. Without
    // a fade the current state counts in full.
    const float weight =
        run.previous >= 0 ? Easing::Apply(Easing::Kind::InOut, std::clamp(run.fade / run.fadeDuration, 0.0f, 1.0f)) : 1;
    for (int channel : touched) {
        // Where just one of the two states animates the channel, the pose from the layers below
        // stands in for the other, so the motion fades in from it or out to it.
        const float from = fromMark[channel] == stamp ? fromValue[channel] : pose[channel];
        const float to = toMark[channel] == stamp ? toValue[channel] : pose[channel];
        if (!channels[channel].discrete) {
            // With a weight of 0.25, going from 10 to 20 gives 12.5.
            pose[channel] = from + (to - from) * weight;
        } else {
            // A picture or an index switches as the fade begins when the new state sets it (the new
            // view's target, the new mouth); otherwise the old state keeps it until the fade ends.
            pose[channel] = toMark[channel] == stamp ? to : from;
        }
    }
}

void Animator::Write() {
    for (size_t i = 0; i < channels.size(); ++i) {
        Channel& channel = channels[i];
        // Compares with the last value written here, not with the component. A value that other
        // code puts there stays until the animated one changes.
        if (pose[i] == channel.written) continue;
        channel.written = pose[i];
        if (channel.image) {
            const Sprite& sprite = channel.sprites[static_cast<size_t>(pose[i])];
            channel.image->SetPicture(sprite.picture, sprite.hiRes);
        } else {
            channel.access.Set(pose[i]);
        }
    }
}

}  // namespace host
