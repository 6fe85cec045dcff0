#pragma once

#include "host/core/Behaviour.h"

namespace host {

// Keeps a widget centred on its parent and just large enough to cover all of it at `aspect`
// (width over height), so a picture of another shape than the screen (a camera's) fills it, the
// overflow beyond the edges.
class CoverParent : public Behaviour {
  public:
    float aspect = 4.0f / 3.0f;

  protected:
    void OnFrame() override;
};

}  // namespace host
