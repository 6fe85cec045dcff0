/*
 * Ties a screen's lifetime to its state, through the scene-unloading event and its own
 * destruction.
 */
#include "ui/UIStateScreenLink.h"

#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "ui/UIState.h"

void UIStateScreenLink::OnCreate() {
    sceneSubscription = host::SceneManager::OnSceneUnloading.Listen([this](const std::string&) {
        // A persistent screen outlives the scene, so its state stays loaded.
        if (state && !Object().IsPersistent()) state->Unload();
    });
}

void UIStateScreenLink::OnDestroy() {
    sceneSubscription.Reset();
    if (state) state->ScreenDestroyed();
}
