#pragma once

#include "host/core/Behaviour.h"

namespace host {
class ServiceProcess;
}

// Keeps the app's own services running. A program that ends by itself (a crash, a kill) is reaped
// at once, so none is left a zombie, and started again on the same data: it gets a new port and
// every client moves there. Meanwhile the services count as unreachable, so a screen that needs
// them shows its network panel and holds the lesson, and uploads wait instead of failing against a
// dead port; they go at once when the services are back. A program that keeps ending soon after it
// started is started again after a pause that doubles up to LongestPauseSeconds.
class ServicesSupervisor : public host::Behaviour {
  public:
    static constexpr double FirstPauseSeconds = 1;
    static constexpr double LongestPauseSeconds = 30;
    // Running for this long counts as healthy again: the next end is restarted at once.
    static constexpr double HealthySeconds = 60;
    static constexpr double StartSeconds = 15;  // for the address line of a new start

    host::ServiceProcess* services = nullptr;

  protected:
    void OnStart() override;

  private:
    host::Routine _Supervise();
    // Starts the program again and waits for its address: false when it cannot start or ends first.
    host::RoutineOf<bool> _StartAgain();
    void Back();
};
