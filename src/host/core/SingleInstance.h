#pragma once

#include <string>

#include "host/core/Behaviour.h"
#include "host/core/HostObject.h"

namespace host {

// The one base of the process-wide managers: T derives from SingleInstance<T>, and `instance` is the
// one in force. First thing in OnCreate a manager registers in one of two ways:
// - RegisterInstance(): the first one registers and is kept across scene loads; a later copy (a
//   reloaded scene bringing its own) destroys itself;
// - ReplaceInstance(): the latest one created is the instance (managers that belong to their scene).
// In OnDestroy it calls UnregisterInstance().
template <typename T>
class SingleInstance : public Behaviour {
  public:
    static inline T* instance = nullptr;

    // The instance, created on first use on an object named T::InstanceObjectName.
    static T& Instance() {
        if (!instance) CreateInstanceObject(T::InstanceObjectName);
        return *instance;
    }
    static bool HasInstance() { return instance != nullptr; }

  protected:
    // A new root object carrying a T (which registers itself in its OnCreate).
    static T& CreateInstanceObject(const std::string& name) {
        return HostObject::Create(name).template AddComponent<T>();
    }

    // False for a duplicate, which is then already being destroyed.
    bool RegisterInstance() {
        if (instance && instance != this) {
            HostObject::Destroy(*this);
            return false;
        }
        instance = static_cast<T*>(this);
        if (!Object().Parent()) HostObject::DontDestroyOnLoad(Object());
        return true;
    }
    void ReplaceInstance() { instance = static_cast<T*>(this); }
    bool IsInstance() const { return instance == this; }
    void UnregisterInstance() {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace host
