/*
 * Loads scenes directly or behind a fading overlay, on request by method call or by message. The
 * registered instance alone survives and listens. A fade runs as a routine that covers the screen,
 * loads the scene, then uncovers it; `fading` is raised for that whole time, and it both refuses
 * further fades and makes the overlay catch presses.
 */
#include "ui/SceneLoader.h"

#include <algorithm>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/platform/Messenger.h"
#include "host/ui/Image.h"

void SceneLoader::OnCreate() {
    if (!RegisterInstance()) {
        host::HostObject::Destroy(Object());  // the copy's overlay goes with it
        return;
    }
    host::HostObject::DontDestroyOnLoad(Object());  // the whole tree it belongs to, overlay included
}

void SceneLoader::OnEnable() {
    // A copy that failed to register must not subscribe, or one message would be handled twice.
    if (!IsInstance()) return;
    loadListener = host::Messenger::AddListener<std::string>(
        "LoadScene", std::function<void(std::string)>([this](std::string name) { LoadScene(name); }));
    fadeListener = host::Messenger::AddListener<std::string, host::Color>(
        "FadeToScene", std::function<void(std::string, host::Color)>(
                           [this](std::string name, host::Color color) { FadeToScene(name, color); }));
}

void SceneLoader::OnDisable() {
    loadListener.Reset();
    fadeListener.Reset();
    // Deactivation stopped any fade: the screen must not stay covered or deaf.
    if (fading) SetOverlay(host::Color::Clear(), 0);
    // Comes after the overlay is cleared, because this resets `fading`, which the line above
    // tests.
    BlockInput(false);
}

void SceneLoader::OnDestroy() {
    UnregisterInstance();
}

void SceneLoader::LoadScene(const std::string& sceneName) {
    host::Log::Info("Loading scene " + sceneName);
    host::SceneManager::LoadScene(sceneName);
}

void SceneLoader::FadeToScene(const std::string& sceneName, host::Color fadeColor) {
    // Still true while the new scene is being uncovered, so a request made then is dropped too.
    if (fading) {
        host::Log::Warning("SceneLoader: already fading; the fade to " + sceneName + " is ignored");
        return;
    }
    StartRoutine(_FadeToScene(sceneName, fadeColor));
}

void SceneLoader::BlockInput(bool blocked) {
    fading = blocked;
    if (fadeSprite) fadeSprite->raycastTarget = blocked;
}

void SceneLoader::SetOverlay(host::Color color, float alpha) {
    if (fadeSprite) fadeSprite->color = color.WithAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

// The name is taken by value: the routine outlives the call that started it, and a reference could
// dangle across its waits.
host::Routine SceneLoader::_FadeToScene(std::string sceneName, host::Color fadeColor) {
    BlockInput(true);
    SetOverlay(fadeColor, 0);
    float elapsed = 0;
    // With fadeTime 0.6 and frames of 0.25 s, the alphas are 0.42, 0.83 and 1.25, the last clamped
    // to 1, so the screen is fully covered before the load. A fadeTime of 0 skips both loops, and
    // so the division.
    while (elapsed < fadeTime) {
        elapsed += static_cast<float>(host::GameClock::DeltaTime());
        SetOverlay(fadeColor, elapsed / fadeTime);
        co_await host::NextFrame{};
    }
    LoadScene(sceneName);
    elapsed = 0;
    while (elapsed < fadeTime) {
        elapsed += static_cast<float>(host::GameClock::DeltaTime());
        SetOverlay(fadeColor, 1 - elapsed / fadeTime);
        co_await host::NextFrame{};
    }
    BlockInput(false);
}
