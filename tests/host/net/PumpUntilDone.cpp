#include "PumpUntilDone.h"

#include <algorithm>
#include <thread>

namespace zibbo::testsupport {

PumpOutcome PumpUntilDone(const host::WebRequest& request, std::chrono::seconds limit) {
    using Clock = std::chrono::steady_clock;
    PumpOutcome outcome;
    const auto start = Clock::now();
    while (!request.IsDone() && Clock::now() - start < limit) {
        const auto before = Clock::now();
        host::WebClient::Pump();
        const auto pump = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
        outcome.longestPump = std::max(outcome.longestPump, pump);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcome.done = request.IsDone();
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return outcome;
}

}  // namespace zibbo::testsupport
