#pragma once

#include "host/core/Behaviour.h"
#include "host/core/HostObject.h"

namespace host {

// Base of a process-wide manager T: the first instance registers itself, a later copy (a reloaded
// scene bringing its own) destroys itself, and Instance() creates one, kept across scene loads,
// when none exists. T names that object in `static constexpr const char* InstanceObjectName`.
template <typename T>
class SingleInstance : public Behaviour {
  public:
    static T& Instance() {
        if (!instance) HostObject::Create(T::InstanceObjectName).template AddComponent<T>();
        return *instance;
    }
    static bool HasInstance() { return instance != nullptr; }

    static inline T* instance = nullptr;

  protected:
    // First thing in OnCreate. False for a duplicate, which is then already being destroyed.
    bool RegisterInstance() {
        if (instance && instance != this) {
            HostObject::Destroy(*this);
            return false;
        }
        instance = static_cast<T*>(this);
        if (!Object().Parent()) HostObject::DontDestroyOnLoad(Object());
        return true;
    }
    bool IsInstance() const { return instance == this; }
    // In OnDestroy.
    void UnregisterInstance() {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace host
