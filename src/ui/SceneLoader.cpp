#include "ui/SceneLoader.h"

#include <algorithm>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/platform/Messenger.h"
#include "host/ui/Image.h"

SceneLoader* SceneLoader::instance = nullptr;

SceneLoader& SceneLoader::Instance() {
    if (!instance) host::HostObject::Create("_SceneLoader").AddComponent<SceneLoader>();
    return *instance;
}

void SceneLoader::OnCreate() {
    if (instance && instance != this) {
        host::HostObject::Destroy(Object());
        return;
    }
    instance = this;
    host::HostObject* root = &Object();
    while (root->Parent()) root = root->Parent();
    host::HostObject::DontDestroyOnLoad(*root);
}

void SceneLoader::OnEnable() {
    if (instance != this) return;
    loadListener = host::Messenger::AddListener<std::string>(
        "LoadScene", std::function<void(std::string)>([this](std::string name) { LoadScene(name); }));
    fadeListener = host::Messenger::AddListener<std::string, host::Color>(
        "FadeToScene", std::function<void(std::string, host::Color)>(
                           [this](std::string name, host::Color color) { FadeToScene(name, color); }));
}

void SceneLoader::OnDisable() {
    host::Messenger::RemoveListener<std::string>("LoadScene", std::exchange(loadListener, 0));
    host::Messenger::RemoveListener<std::string, host::Color>("FadeToScene", std::exchange(fadeListener, 0));
}

void SceneLoader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneLoader::LoadScene(const std::string& sceneName) {
    host::Log::Info("Loading scene " + sceneName);
    host::SceneManager::LoadScene(sceneName);
}

void SceneLoader::FadeToScene(const std::string& sceneName, host::Color fadeColor) {
    StartRoutine(_FadeToScene(sceneName, fadeColor));
}

void SceneLoader::SetOverlay(host::Color color, float alpha) {
    if (fadeSprite) fadeSprite->color = color.WithAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

host::Routine SceneLoader::_FadeToScene(std::string sceneName, host::Color fadeColor) {
    SetOverlay(fadeColor, 0);
    float elapsed = 0;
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
}
