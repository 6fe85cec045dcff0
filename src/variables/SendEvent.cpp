/*
 * Logs the name before raising, so the line precedes whatever the listeners log; without an event
 * it warns.
 */
#include "variables/SendEvent.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "variables/GameEvent.h"

void SendEvent::Send() {
    if (!gameEvent) {
        host::Log::Warning("Send event: no event set on " + Object().Name());
        return;
    }
    host::Log::Info("Raised event: " + gameEvent->Name());
    gameEvent->Raise();
}
