#pragma once

#include <string>

namespace host {

// How long a window's frames took to do their work (events, step, drawing; not the wait for the
// next), kept apart for the frames that load a scene, which may take longer. The run's summary
// is logged when the window closes, so anyone can see a stall a child would have seen.
class FrameTimes {
  public:
    static constexpr double Stall = 1.0 / 30;  // a frame over this is seen to stutter

    void Add(double seconds, bool loadingScene);
    std::string Summary() const;

  private:
    long frames = 0;
    long stalls = 0;  // outside scene loads
    double longest = 0;
    double longestLoading = 0;
    double total = 0;
};

}  // namespace host
