#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "host/core/Behaviour.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/TypeName.h"

// The single instance of a behaviour type T (T derives from Singleton<T>): found in the loaded
// objects or created to survive scene loads. Once an instance is destroyed (at the latest when
// the app ends), none is created again.
template <typename T>
class Singleton : public host::Behaviour {
  public:
    static T* Instance() {
        if (applicationIsQuitting) {
            host::Log::Warning("[Singleton] Instance '" + TypeName() +
                               "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance) {
            auto found = host::HostObject::FindObjectsOfType<T>();
            if (!found.empty()) _instance = found.front();
            if (found.size() > 1) {
                host::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
                return _instance;
            }
            if (!_instance) {
                host::HostObject& object = host::HostObject::Create("~" + TypeName());
                _instance = &object.AddComponent<T>();
                host::HostObject::DontDestroyOnLoad(object);
                host::Log::Info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                                object.Name() + "' was created with DontDestroyOnLoad.");
            } else {
                host::Log::Info("[Singleton] Using instance already created: " + _instance->Object().Name());
            }
        }
        return _instance;
    }

    // A new host starts a new run of the app (tests create one per case).
    static void ResetState() {
        _instance = nullptr;
        applicationIsQuitting = false;
    }

  protected:
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
        applicationIsQuitting = true;
    }

  private:
    static std::string TypeName() { return host::TypeName(typeid(T)); }

    static inline T* _instance = nullptr;
    // Recursive: a T whose creation hooks ask for Instance() re-enters on the same thread.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
};
