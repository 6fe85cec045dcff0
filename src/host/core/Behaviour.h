#pragma once

#include <cstdint>

#include "host/core/Routine.h"

namespace host {

class HostObject;

// A component on a HostObject. Lifecycle: OnCreate and OnEnable when added, OnStart before its
// first OnFrame, OnFrame every frame while active and enabled, OnDisable/OnEnable on changes,
// OnDisable and OnDestroy at the end of the frame it was destroyed in. Hooks must not throw.
class Behaviour {
  public:
    Behaviour() = default;
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    HostObject& Object() const { return *object; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }

    // Its place in the frame (see ScriptOrder); 0 unless its type says otherwise.
    virtual int32_t UpdateOrder() const { return 0; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

  protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class HostObject;
    friend class Host;
    HostObject* object = nullptr;
    bool enabled = true;
    bool started = false;
    bool destroyed = false;
    bool destroyPending = false;
    bool enabledCalled = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace host
