/*
 * Turns the Escape key going down into an event for the current subscribers, and works out the
 * screen's dots per centimetre once at creation.
 */
#include "ui/SwipeManager.h"

#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/util/DeviceInfo.h"

void SwipeManager::OnCreate() {
    if (!RegisterInstance()) return;
    const float dpi = host::DeviceInfo::Dpi();
    // An unknown dpi of 0 is taken as 72, giving 72 / 2.54, about 28.3.
    dpcm = (dpi == 0 ? 72.0f : dpi) / 2.54f;
}

void SwipeManager::OnFrame() {
    if (!IsInstance()) return;
    if (host::InputRouter::GetKeyDown(host::Key::Escape) && OnReturnButtonDetected.Count() > 0) {
        OnReturnButtonDetected.Invoke();
    }
}

void SwipeManager::OnDestroy() {
    UnregisterInstance();
}
