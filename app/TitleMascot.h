#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"
#include "host/ui/Geometry.h"

namespace host {
class Figure;
class HostObject;
}  // namespace host

// Zibbo on the title screen until the lesson scenes take over: he stands beside the Play button,
// breathing and blinking. Play makes him wave and say hello, then ask whether the child is ready
// and listen for a moment, as he will while a child answers in the lesson.
class TitleMascot : public host::Behaviour {
  public:
    static constexpr double ListenSeconds = 3;

    // Zibbo on a stage filling `parent`, `height` canvas units tall at `ground` (fractions of it).
    static TitleMascot* Create(host::HostObject& parent, host::Vec2 ground, float height);

    host::Figure* figure = nullptr;
    void Greet();

  protected:
    void OnDestroy() override { speak.Reset(); }

  private:
    host::Routine _Greet();

    host::Subscription speak;
    bool greeting = false;
};
