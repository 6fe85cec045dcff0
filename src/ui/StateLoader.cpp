/*
 * Passes a configured target state to a transitioner, now or after a wait. Without a transitioner
 * the request is logged and dropped.
 */
#include "ui/StateLoader.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "ui/UIStateTransitioner.h"

void StateLoader::OnCreate() {
    if (!transitioner) transitioner = Object().GetComponent<UIStateTransitioner>();
}

void StateLoader::LoadState() {
    if (!transitioner) {
        host::Log::Warning("State loader: no transitioner on " + Object().Name());
        return;
    }
    transitioner->LoadState(targetState);
}

void StateLoader::LoadStateAfterDelay(float delay) {
    StartRoutine(_LoadStateAfterDelay(delay));
}

host::Routine StateLoader::_LoadStateAfterDelay(float delay) {
    co_await host::WaitSeconds{delay};
    // Target and transitioner are read when the wait ends, so a change made meanwhile takes
    // effect.
    LoadState();
}
