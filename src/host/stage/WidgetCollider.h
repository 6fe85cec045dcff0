#pragma once

#include "host/core/Behaviour.h"

namespace host {

// Keeps the box Collider on its object over where its widget is drawn, as the main camera sees
// the plane z = 0, so a ray cast from a touch finds a drawn figure (however it moves) the way it
// finds any 3D object.
class WidgetCollider : public Behaviour {
  public:
    void Fit();

  protected:
    void OnStart() override { Fit(); }
    void OnFrame() override { Fit(); }
};

}  // namespace host
