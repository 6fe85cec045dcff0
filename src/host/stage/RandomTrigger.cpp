/*
 * Adds up game time until a randomly drawn wait is over, sets the trigger if there is an Animator,
 * and draws the next wait.
 */
#include "host/stage/RandomTrigger.h"

#include "host/anim/Animator.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/util/Random.h"

namespace host {

void RandomTrigger::OnStart() {
    Schedule();
}

void RandomTrigger::OnFrame() {
    waited += static_cast<float>(GameClock::DeltaTime());
    if (waited < wait) return;
    if (auto* animator = Object().GetComponent<Animator>()) animator->SetTrigger(trigger);
    Schedule();
}

void RandomTrigger::Schedule() {
    // Time beyond the old wait is dropped, so a long frame sets the trigger once at most.
    waited = 0;
    wait = minSeconds + (maxSeconds - minSeconds) * Random::Value();
}

}  // namespace host
