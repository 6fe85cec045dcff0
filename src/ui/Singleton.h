#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "host/core/HostObject.h"
#include "host/core/HostScopedValue.h"
#include "host/core/Log.h"
#include "host/core/SingleInstance.h"
#include "host/core/TypeName.h"

// The single instance of a behaviour type T (T derives from Singleton<T>): found in the loaded
// objects or created to survive scene loads. Once an instance is destroyed (at the latest when
// the app ends), none is created again in this run of the host. It keeps its instance where every
// process-wide manager does; only the lookup differs.
template <typename T>
class Singleton : public host::SingleInstance<T> {
    using Base = host::SingleInstance<T>;

  public:
    static T* Instance() {
        if (applicationIsQuitting) {
            host::Log::Warning("[Singleton] Instance '" + TypeName() +
                               "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!Base::instance) {
            auto found = host::HostObject::FindObjectsOfType<T>();
            if (!found.empty()) Base::instance = found.front();
            if (found.size() > 1) {
                host::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
                return Base::instance;
            }
            if (!Base::instance) {
                Base::instance = &Base::CreateInstanceObject("~" + TypeName());
                host::HostObject::DontDestroyOnLoad(Base::instance->Object());
                host::Log::Info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                                Base::instance->Object().Name() + "' was created with DontDestroyOnLoad.");
            } else {
                host::Log::Info("[Singleton] Using instance already created: " + Base::instance->Object().Name());
            }
        }
        return Base::instance;
    }

  protected:
    void OnDestroy() override {
        Base::UnregisterInstance();
        applicationIsQuitting = true;
    }

  private:
    static std::string TypeName() { return host::TypeName(typeid(T)); }

    // Recursive: a T whose creation hooks ask for Instance() re-enters on the same thread.
    static inline std::recursive_mutex _lock;
    static inline host::HostScopedValue<bool> applicationIsQuitting{false};
};
