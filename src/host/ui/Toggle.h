#pragma once

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class HostObject;

// An on/off switch; `checkmark` (if set) is shown while on.
class Toggle : public Selectable {
  public:
    HostObject* checkmark = nullptr;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnClick() override { SetIsOn(!isOn); }

  protected:
    void OnEnable() override;

  private:
    bool isOn = false;
};

}  // namespace host
