#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Camera;
class RectTransform;
}  // namespace host

// Points an orthographic camera at a canvas area so it frames it exactly (effects drawn over a screen).
class UIEffectCamera : public host::Behaviour {
  public:
    host::Camera* effectCamera = nullptr;  // unset: the camera on the same object
    host::RectTransform* canvas = nullptr;

    void Resize();

  protected:
    void OnStart() override;
};
