#pragma once

#include "host/core/Behaviour.h"

// A developer's clean start: in debug mode it deletes every entry of the preference store when it
// starts (profiles, the stored address, the queue); otherwise it removes itself and deletes nothing.
// Built only into developer builds.
class ClearPreferences : public host::Behaviour {
  protected:
    void OnStart() override;
};
