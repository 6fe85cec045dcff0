/*
 * A tap that gets through closes canPlay, and the routine it starts reopens it after
 * BlockedSeconds; taps in between are only logged.
 */
#include "lesson/voice/ReactionScript.h"

#include "host/core/Log.h"
#include "lesson/voice/ZibboAnimationManager.h"

void ReactionScript::OnTapped() {
    host::Log::Info("Tapped Zibbo");
    if (!canPlay) return;
    ZibboAnimationManager::PlayAnimation(animationName);
    canPlay = false;
    StartRoutine(_Unblock());
}

host::Routine ReactionScript::_Unblock() {
    co_await host::WaitSeconds{BlockedSeconds};
    canPlay = true;
}
