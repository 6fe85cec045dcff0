/*
 * Turns the loudness of the followed sources into a smoothed mouth opening and passes it to the
 * Animator on the same object. The smoothed level and the last talking state carry over from frame
 * to frame.
 */
#include "host/stage/LipSync.h"

#include <algorithm>
#include <cmath>

#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"

namespace host {

namespace {

constexpr float kOpenSeconds = 0.02f;  // time constants of the smoothing
constexpr float kCloseSeconds = 0.08f;

}  // namespace

void LipSync::Follow(AudioSource& source) {
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void LipSync::Unfollow(AudioSource& source) {
    std::erase(sources, &source);
}

void LipSync::OnFrame() {
    const auto delta = static_cast<float>(GameClock::DeltaTime());
    if (delta <= 0) return;
    float loudest = 0;
    bool playing = false;
    for (const AudioSource* source : sources) {
        loudest = std::max(loudest, source->Level());
        playing = playing || source->IsPlaying();
    }
    const float target = std::min(1.0f, loudest * gain);
    const float seconds = target > level ? kOpenSeconds : kCloseSeconds;
    // Closes a share of the gap that depends on the frame's length, so the motion is the same at
    // any frame rate. A 0.02 s frame covers about 63% of the way when opening and 22% when
    // closing.
    level += (target - level) * (1 - std::exp(-delta / seconds));
    auto* animator = Object().GetComponent<Animator>();
    // Returning before talking is updated leaves a change pending until an Animator is present.
    if (!animator) return;
    animator->SetFloat(levelParameter, level);
    if (playing != talking) animator->SetBool(talkingParameter, playing);
    talking = playing;
}

}  // namespace host
