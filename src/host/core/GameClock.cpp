/*
 * Moves the clock on by one frame, scaling game time but not real time.
 */
#include "host/core/GameClock.h"

namespace host {

void GameClock::Advance(double realDelta) {
    state.realDelta = realDelta;
    state.delta = realDelta * TimeScale();
    state.time += state.delta;
    state.realTime += realDelta;
    ++state.frame;
}

}  // namespace host
