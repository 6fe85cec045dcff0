/*
 * Walks from the object to its root: the first enabled group that is not interactable refuses, and
 * ignoreParentGroups stops the walk with a yes.
 */
#include "host/ui/Group.h"

#include "host/core/HostObject.h"

namespace host {

bool Group::AllowsInteraction(const HostObject& object) {
    for (const HostObject* o = &object; o; o = o->Parent()) {
        const Group* group = o->GetComponent<Group>();
        if (!group || !group->IsEnabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace host
