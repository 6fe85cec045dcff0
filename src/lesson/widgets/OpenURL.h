#pragma once

#include <string>

#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"

// A link for adults (the privacy policy, the maker's site): pressing it opens the parent gate, and
// only a passed gate opens the address in the system browser; a failed one has the narrator ask
// for an adult. A cancelled gate lets the waiting answer go, so a later pass never opens this link.
class OpenURL : public host::Behaviour {
  public:
    static constexpr const char* FailedGateLine = "oh there may be a problem ask an adult for help";

    std::string url;

    void OnPress();

  private:
    void OnParentGateComplete(bool passed);

    host::Subscription gateAnswer;
};
