/*
 * Switches off the object it sits on, at once.
 */
#include "ui/widgets/DisableObject.h"

#include "host/core/HostObject.h"

void DisableObject::Disable() {
    Object().SetActive(false);
}
