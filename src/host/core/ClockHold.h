#pragma once

namespace host {

// One holder's request to stop the game clock (a no-network panel, a parent gate, an advert on
// screen). Holds are counted: the clock runs at its set speed again only once every hold is
// released. Each holder keeps its own ClockHold, so releasing twice releases once, and a holder that
// is destroyed while holding lets go with it.
class ClockHold {
  public:
    ClockHold() = default;
    ~ClockHold() { Release(); }
    ClockHold(const ClockHold&) = delete;
    ClockHold& operator=(const ClockHold&) = delete;

    void Hold();     // nothing more while already held
    void Release();  // nothing while not held
    bool IsHeld() const { return held; }

  private:
    bool held = false;
    // The clock's run in which it was taken: a hold that outlives a host reset releases nothing.
    long run = 0;
};

}  // namespace host
