#include "ui/SwipeManager.h"

#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/util/DeviceInfo.h"

SwipeManager* SwipeManager::instance = nullptr;

void SwipeManager::OnCreate() {
    if (instance && instance != this) {
        host::HostObject::Destroy(*this);  // a copy brought along by a reloaded scene
        return;
    }
    instance = this;
    const float dpi = host::DeviceInfo::Dpi();
    dpcm = (dpi == 0 ? 72.0f : dpi) / 2.54f;
    host::HostObject::DontDestroyOnLoad(Object());
}

void SwipeManager::OnFrame() {
    if (instance != this) return;
    if (host::InputRouter::GetKeyDown(host::Key::Escape) && OnReturnButtonDetected.Count() > 0) {
        OnReturnButtonDetected.Invoke();
    }
}

void SwipeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
