#pragma once

#include "host/core/Event.h"
#include "host/core/HostScoped.h"

namespace host {

// A process-wide event (a manager's static On... event): its subscribers belong to one run of the
// host and are dropped when the host is torn down or a new one is created.
template <typename... Args>
class HostEvent : public Event<Args...> {
  public:
    HostEvent() : resetId(HostScoped::Register([this] { this->Clear(); })) {}
    ~HostEvent() { HostScoped::Unregister(resetId); }
    HostEvent(const HostEvent&) = delete;
    HostEvent& operator=(const HostEvent&) = delete;

  private:
    unsigned long resetId;
};

}  // namespace host
