#include "host/core/Behaviour.h"

#include "host/core/HostObject.h"
#include "host/core/RoutineScheduler.h"

namespace host {

Behaviour::~Behaviour() { RoutineScheduler::StopAll(this); }

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (object) object->RefreshEnabled(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return enabled && !destroyed && object && object->IsActive(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Like an inactive object in the hosts it models, a behaviour that is not running cannot start routines.
    if (destroyed || !object || !object->IsActive()) return {};
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }

void Behaviour::StopAllRoutines() { RoutineScheduler::StopAll(this); }

}  // namespace host
