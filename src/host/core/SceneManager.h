#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/HostEvent.h"

namespace host {

// Scenes by name. A scene is a builder that creates its objects; loading one (at the end of the
// frame) destroys every object not kept across loads, then runs the builder.
class SceneManager {
  public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // In alphabetical order.
    static std::vector<std::string> Names();
    // Returns false (and logs) for an unknown scene.
    static bool LoadScene(const std::string& name);
    static const std::string& ActiveSceneName() { return activeScene; }
    static bool IsLoadPending() { return pending.has_value(); }
    // Scenes loaded so far: a frame that changes it loaded one.
    static long LoadsDone() { return loadsDone; }

    static inline HostEvent<const std::string&> OnSceneLoaded;
    // Raised with the name of the scene being left, before its objects are destroyed, so they can
    // still be used by whoever says goodbye to them.
    static inline HostEvent<const std::string&> OnSceneUnloading;

    // Frame loop: performs a pending load.
    static void ProcessPendingLoad();
    static void Reset();

  private:
    static inline std::map<std::string, Builder> builders;
    static inline std::optional<std::string> pending;
    static inline std::string activeScene;
    static inline long loadsDone = 0;
};

}  // namespace host
