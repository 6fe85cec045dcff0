/*
 * Adds and removes one holder's count on the game clock, unless the clock was reset meanwhile.
 */
#include "host/core/ClockHold.h"

#include "host/core/GameClock.h"

namespace host {

void ClockHold::Hold() {
    if (held) return;
    held = true;
    run = GameClock::run;
    ++GameClock::state.holds;
}

void ClockHold::Release() {
    if (!held) return;
    held = false;
    if (run == GameClock::run) --GameClock::state.holds;
}

}  // namespace host
