/*
 * Waits `delay` seconds in a routine, then deactivates the object it sits on.
 */
#include "ui/widgets/DisableAfter.h"

#include "host/core/HostObject.h"

void DisableAfter::StartTimer() {
    StartRoutine(_StartTimer());
}

host::Routine DisableAfter::_StartTimer() {
    co_await host::WaitSeconds{delay};
    Object().SetActive(false);
}
