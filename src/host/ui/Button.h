#pragma once

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

// Raises onClick when pressed and released over it while usable.
class Button : public Selectable {
  public:
    Event<> onClick;
    void OnClick() override { onClick.Invoke(); }
};

}  // namespace host
