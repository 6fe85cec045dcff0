/*
 * Passes a boolean on to the animator looked up once at creation; while there is none, a call only
 * logs a warning.
 */
#include "lesson/voice/SetAnimatorBool.h"

#include "host/anim/Animator.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"

void SetAnimatorBool::OnCreate() {
    animator = Object().GetComponent<host::Animator>();
}

void SetAnimatorBool::SetBool(bool value) {
    if (!animator) {
        host::Log::Warning("Set animator bool: " + Object().Name() + " has no animator for \"" + boolName + "\"");
        return;
    }
    animator->SetBool(boolName, value);
}
