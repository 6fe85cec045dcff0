#pragma once

namespace host {

struct GameClockState {
    double delta = 0;
    double realDelta = 0;
    double time = 0;
    double realTime = 0;
    double timeScale = 1;
    int holds = 0;  // ClockHolds in force
    long frame = 0;
};

// The frame clock. Game time is scaled by the time scale (0 pauses every timed routine);
// real time is not. While any ClockHold holds, the scale is 0 whatever speed was set.
class GameClock {
  public:
    static double DeltaTime() { return state.delta; }
    static double UnscaledDeltaTime() { return state.realDelta; }
    static double Time() { return state.time; }
    static double RealTimeSinceStartup() { return state.realTime; }
    static double TimeScale() { return state.holds > 0 ? 0 : state.timeScale; }
    static void SetTimeScale(double scale) { state.timeScale = scale < 0 ? 0 : scale; }
    static long FrameCount() { return state.frame; }

  private:
    friend class Host;
    friend class ClockHold;
    static void Advance(double realDelta);
    static void Reset() {
        state = GameClockState{};
        ++run;
    }
    static inline GameClockState state{};
    static inline long run = 0;
};

}  // namespace host
