#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Collider;
class HostObject;
}  // namespace host

// Turns a short touch on a 3D object (one with a collider, found by a ray from the main camera)
// into "OnTapped" for that object's TapReceiver. A touch held longer than `timeoutPeriod`, or one
// that starts off every collider, sends nothing.
class TouchListener : public host::Behaviour {
  public:
    float timeoutPeriod = 0.05f;

  protected:
    void OnFrame() override;

  private:
    host::Routine _Watch(const host::Collider* target, int touchId);
    static bool IsLive(const host::Collider* collider);
    static void SendTapped(host::HostObject& target);
};
