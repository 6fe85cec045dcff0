#pragma once

#include <string>

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

class Animator;
class Camera2D;
class Figure;
class HostObject;

// Where drawn figures perform: a view over the stage's rectangle that a Camera2D films, with
// an animator for it ("Stage/Camera": the triggers "Zoom In" and "Zoom Out" move close to the
// camera's first target and back, the int "SetZoom" 1 or 2 to its first or second target and 0
// back), and a main camera for the ray casts of taps if the scene has none.
class Stage : public Behaviour {
  public:
    static constexpr const char* CameraController = "Stage/Camera/Controller";

    // A stage filling `parent`; place it by its RectTransform.
    static Stage& Create(HostObject& parent, const std::string& name = "Stage");

    HostObject& View() const;
    Camera2D& Camera() const;
    Animator& CameraAnimator() const;
    // A figure from a packaged folder ("Mascot/Zibbo") standing with the bottom of its box at
    // `ground` (fractions of the stage) and `height` canvas units tall. Its focus part becomes the
    // camera's first target when the camera has none. nullptr when the figure cannot be read.
    Figure* AddFigure(const std::string& folder, Vec2 ground, float height);

  private:
    HostObject* view = nullptr;
};

}  // namespace host
