#pragma once

#include <string>

#include "host/core/Behaviour.h"

// A named analytics event without values, for controls and scene events: sent by SendEvent(), and
// when the object is enabled if `triggerOnEnable` is set (given when it is added, so the first
// enabling counts too).
class SendAnalyticsEvent : public host::Behaviour {
  public:
    SendAnalyticsEvent(std::string eventName, bool triggerOnEnable)
        : triggerOnEnable(triggerOnEnable), eventName(std::move(eventName)) {}

    bool triggerOnEnable = false;
    std::string eventName;

    void SendEvent();

  protected:
    void OnEnable() override;
};
