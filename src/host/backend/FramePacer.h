#pragma once

#include <chrono>

namespace host {

// Holds a frame loop to its rate when nothing else does (a renderer without vsync, the headless
// app): the rest of each frame is spent on the network transfers, so the loop neither spins a core
// nor leaves an answer waiting for the next frame.
class FramePacer {
  public:
    explicit FramePacer(double framesPerSecond);

    // Call once a frame, after its work: returns when the frame's time is up.
    void EndFrame();

  private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period;
    Clock::time_point next = Clock::now();
};

}  // namespace host
