#pragma once

#include <vector>

#include "host/core/Behaviour.h"

namespace host {

class HostObject;

// A camera over a flat scene: it films the widgets below its own object, zooming by `zoom` and
// turning from the middle of its rectangle towards the middle of one of its targets as `follow`
// goes from 0 to 1, so "zoom in on Zibbo" keeps Zibbo's face in the middle of the view. It owns
// its widget's scale, pivot and anchoredPosition; put it on a container stretched over the view.
// Its targets live in its scene.
class Camera2D : public Behaviour {
  public:
    float zoom = 1;
    float follow = 0;
    int target = 0;  // index into targets
    std::vector<HostObject*> targets;

    // Moves the widget to show the current view (the animator calls it as it sets the view;
    // every frame catches layout changes).
    void Apply();

  protected:
    void OnFrame() override { Apply(); }
};

}  // namespace host
