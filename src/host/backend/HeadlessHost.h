#pragma once

#include <functional>
#include <memory>

#include "host/core/Host.h"

namespace host {

class OffscreenTarget;

// The backend for tests, benchmarks and CI: no window, a virtual clock advanced by a fixed step,
// the HTTP pump and the headless audio device driven from the frame, and durable writes answered
// in the frame after they were asked for. Nothing is drawn unless a
// screen capture asks for the frame: then it is drawn offscreen at the screen's size.
class HeadlessHost : public Host {
  public:
    static constexpr double DefaultStep = 1.0 / 60.0;

    explicit HeadlessHost(double step = DefaultStep);
    ~HeadlessHost() override;

    double StepSeconds() const { return step; }
    void RunFrames(long long frames);
    // The frames that make up `seconds` of virtual time (0 for a negative or endless time).
    long long FramesIn(double seconds) const;
    void RunSeconds(double seconds);
    // Runs frames until the predicate holds or the virtual time limit passes; true if it held.
    // With real I/O in flight (HTTP to a local service) each frame also yields the thread briefly
    // so the peer can answer.
    bool RunUntil(const std::function<bool()>& predicate, double maxSeconds = 30.0);
    // Like RunUntil but the limit is wall-clock time; for waits on real servers.
    bool RunUntilReal(const std::function<bool()>& predicate, double maxRealSeconds = 30.0);

    // Told after each frame the wall time its work took: what a child would see as a stall,
    // whatever the virtual clock says.
    void WatchFrames(std::function<void(double seconds)> watcher) { frameWatcher = std::move(watcher); }

  private:
    // One step, then the screen captures it asked for.
    void Frame();
    void Capture();

    double step;
    std::function<void(double)> frameWatcher;
    std::unique_ptr<OffscreenTarget> offscreen;
};

}  // namespace host
