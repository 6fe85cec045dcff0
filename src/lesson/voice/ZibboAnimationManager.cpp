/*
 * Pairs the mascot's moves with their sounds in two halves. A static play call finds the current
 * manager through Require, loads a sound into the voice, sets an animator trigger and returns a
 * wait in seconds. The sound starts later, when the animator raises the "Speak" event and Speak
 * plays whatever clip the voice then holds. That clip is the only link between the halves, so each
 * load replaces the one before. PlayAnimation needs the `animations` list, which AnimationsOf can
 * build from a controller; PlayPhonic does without it.
 */
#include "lesson/voice/ZibboAnimationManager.h"

#include <algorithm>

#include "content/PackagedMedia.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/Utf8.h"
#include "host/util/Random.h"

namespace {

// The state of the first layer that a trigger leads to; -1 when none.
int StateOf(const host::AnimatorController::Layer& layer, const host::AnimatorController& controller,
            const std::string& trigger) {
    const auto parameter = controller.FindParameter(trigger);
    if (!parameter) return -1;
    // The first transition in list order that names the parameter wins, whatever state it leaves
    // from.
    for (const auto& transition : layer.transitions) {
        if (std::find(transition.triggers.begin(), transition.triggers.end(), *parameter) != transition.triggers.end())
            return transition.to;
    }
    return -1;
}

}  // namespace

// The manager created last is the instance.
void ZibboAnimationManager::OnCreate() {
    ReplaceInstance();
    animator = Object().GetComponent<host::Animator>();
    audioSource = Object().GetComponent<host::AudioSource>();
    if (!animator || !audioSource) {
        host::Log::Error("Zibbo animation manager: " + Object().Name() + " has no animator or no voice");
        return;
    }
    // The clip's other keyframe events come through the same listener, hence the test of the name.
    speakListener = animator->OnEvent.Listen([this](const std::string& name) {
        if (name == SpeakEvent) Speak();
    });
}

void ZibboAnimationManager::OnDestroy() {
    UnregisterInstance();
}

std::vector<ZibboAnimationManager::Animation> ZibboAnimationManager::AnimationsOf(
    const host::Animator& animator, const std::vector<std::string>& triggers) {
    std::vector<Animation> found;
    const auto& controller = animator.Controller();
    if (!controller || controller->Layers().empty()) return found;
    const auto& layer = controller->Layers().front();
    for (const auto& trigger : triggers) {
        const int state = StateOf(layer, *controller, trigger);
        // The sign test must come first: -1 cast to size_t would index far past the states.
        if (state < 0 || !layer.states[static_cast<size_t>(state)].clip) {
            host::Log::Warning("Zibbo animation manager: no move for the trigger \"" + trigger + "\"");
            continue;
        }
        // Triggers without a move are skipped, so the result can be shorter than `triggers` and
        // must be searched by name, not by position.
        found.push_back({trigger, layer.states[static_cast<size_t>(state)].clip});
    }
    return found;
}

ZibboAnimationManager* ZibboAnimationManager::Require(const std::string& operation) {
    if (!instance || !instance->animator) {
        host::Log::Warning("Zibbo animation manager: no mascot in this scene for " + operation);
        return nullptr;
    }
    return instance;
}

float ZibboAnimationManager::PlayPhonic(const std::string& name) {
    auto* manager = Require("the phonic " + name);
    if (!manager) return 0;
    // One lower-case name serves both the sound and the trigger: "SH" loads "Audio/Phones/sh" and
    // sets "sh". The wait comes from the sound, so a missing clip still gives 0.2 s.
    const std::string phonic = host::AsciiLower(name);
    const float length = manager->Load(PhonesFolder + phonic);
    manager->animator->SetTrigger(phonic);
    return length + Breath;
}

float ZibboAnimationManager::PlayAnimation(const std::string& trigger) {
    auto* manager = Require("the move " + trigger);
    if (!manager) return 0;
    const auto& entries = manager->animations;
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const Animation& animation) { return animation.trigger == trigger; });
    if (entry == entries.end()) {
        host::Log::Warning("Animation not found, skipping");
        return 0;
    }
    // The sound goes in before the trigger is set, since "Speak" plays what the voice holds at
    // that moment. The wait follows the move's clip, not the sound: a move of 1.5 s returns 1.7.
    manager->Load(SoundsFolder + trigger);
    manager->animator->SetTrigger(trigger);
    return (entry->clip ? entry->clip->length : 0) + Breath;
}

float ZibboAnimationManager::PlayApproval() {
    return PlayAnimation(host::Random::Pick(approvalTriggers));
}

float ZibboAnimationManager::PlayCelebration() {
    return PlayAnimation(host::Random::Pick(celebrationTriggers));
}

void ZibboAnimationManager::Listen(bool value) {
    if (auto* manager = Require("listening")) manager->animator->SetBool("listen", value);
}

void ZibboAnimationManager::StopSpeaking() {
    if (!instance || !instance->audioSource) return;
    instance->audioSource->Stop();
    // Speak does nothing without a clip, so emptying the voice also mutes a keyframe still to come
    // in the running move.
    instance->audioSource->SetClip(nullptr);
}

void ZibboAnimationManager::Speak() {
    if (audioSource && audioSource->Clip()) audioSource->Play();
}

float ZibboAnimationManager::Load(const std::string& path) {
    auto clip = PackagedMedia::Clip(path);
    if (!clip) host::Log::Warning("Zibbo animation manager: no clip " + path + "; the mascot moves silently");
    // The length is read before the clip is moved into the voice, which leaves the local pointer
    // empty.
    const float length = clip ? clip->Length() : 0;
    audioSource->SetClip(std::move(clip));
    return length;
}
