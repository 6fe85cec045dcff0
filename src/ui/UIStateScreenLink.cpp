#include "ui/UIStateScreenLink.h"

#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "ui/UIState.h"

void UIStateScreenLink::OnCreate() {
    sceneHandle = host::SceneManager::OnSceneUnloading.Subscribe([this](const std::string&) {
        if (state && !Object().IsPersistent()) state->Unload();
    });
}

void UIStateScreenLink::OnDestroy() {
    host::SceneManager::OnSceneUnloading.Unsubscribe(sceneHandle);
    if (state) state->ScreenDestroyed();
}
