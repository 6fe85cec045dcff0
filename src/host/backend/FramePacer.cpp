#include "host/backend/FramePacer.h"

#include <algorithm>

#include "host/net/WebClient.h"

namespace host {

FramePacer::FramePacer(double framesPerSecond)
    : period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1.0)))) {}

void FramePacer::EndFrame() {
    next += period;
    // After a stall (a slow frame, a presented frame that waited for the display) the loop goes on
    // from now rather than racing through the frames it missed.
    if (next <= Clock::now()) {
        next = Clock::now();
        return;
    }
    for (auto left = next - Clock::now(); left > Clock::duration::zero(); left = next - Clock::now()) {
        WebClient::Wait(std::chrono::duration<double>(left).count());
    }
}

}  // namespace host
