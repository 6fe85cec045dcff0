#include "ServicesSupervisor.h"

#include <algorithm>

#include "ServiceAddresses.h"
#include "assessment/ConnectionMonitor.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/util/ServiceProcess.h"

void ServicesSupervisor::OnStart() {
    if (services) StartRoutine(_Supervise());
}

host::Routine ServicesSupervisor::_Supervise() {
    double pause = 0;  // before the next start
    double readyAt = host::GameClock::RealTimeSinceStartup();
    while (true) {
        co_await host::WaitUntil{[this] { return services->HasEnded(); }};
        host::Log::Warning("Services: the local services ended (" + services->EndReason() +
                           "); starting them again on the same data");
        host::Network::SetLocalServicesDown(true);
        KrelbyLabs::ConnectionMonitor::SetRequireInternet(true);
        if (host::GameClock::RealTimeSinceStartup() - readyAt >= HealthySeconds) pause = 0;
        bool started = false;
        while (!started) {
            if (pause > 0) co_await host::WaitRealSeconds{pause};
            pause = std::clamp(pause * 2, FirstPauseSeconds, LongestPauseSeconds);
            started = co_await _StartAgain();
        }
        readyAt = host::GameClock::RealTimeSinceStartup();
        Back();
    }
}

host::RoutineOf<bool> ServicesSupervisor::_StartAgain() {
    if (!services->Relaunch()) co_return false;
    const double deadline = host::GameClock::RealTimeSinceStartup() + StartSeconds;
    bool ended = false;
    // Named, not a temporary: GCC 12 destroyed a temporary awaitable here twice (a double free).
    const host::WaitUntil readyOrEnded{[this, deadline, &ended] {
        ended = services->HasEnded();
        return ended || services->PollAddress() || host::GameClock::RealTimeSinceStartup() >= deadline;
    }};
    co_await readyOrEnded;
    if (services->Port() > 0) co_return true;
    host::Log::Error("Services: the local services did not start again (" +
                     (ended ? services->EndReason() : std::string("no address in time")) + ")");
    services->Kill();
    co_return false;
}

void ServicesSupervisor::Back() {
    ServiceAddresses::MoveTo(services->Origin());
    host::Network::SetLocalServicesDown(false);
    KrelbyLabs::KYCommunicationsManager::RetryUploadsNow();
    host::Log::Info("Services: the local services are back at " + services->Origin());
}
