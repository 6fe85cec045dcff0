/*
 * Keeps scene builders by name and splits a load in two: a request only records the name, and the
 * frame loop later clears out the old scene and runs the new builder.
 */
#include "host/core/SceneManager.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"

namespace host {

void SceneManager::Register(const std::string& name, Builder builder) {
    builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return builders.contains(name);
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders) names.push_back(name);
    return names;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!builders.contains(name)) {
        Log::Error("SceneManager: no scene named \"" + name + "\"");
        return false;
    }
    // A second request made before the load runs replaces the first.
    pending = name;
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending) return;
    // The name is copied and the request cleared before anything is called, so a load requested by
    // a handler or by the builder itself stays pending for the next call.
    std::string name = *pending;
    pending.reset();
    OnSceneUnloading.Invoke(activeScene);
    HostObject::DestroySceneObjects();
    activeScene = name;
    ++loadsDone;
    builders[name]();
    OnSceneLoaded.Invoke(name);
}

void SceneManager::Reset() {
    builders.clear();
    pending.reset();
    activeScene.clear();
}

}  // namespace host
