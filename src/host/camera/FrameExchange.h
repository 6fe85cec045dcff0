#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

// The newest camera frame, handed from the camera's streaming thread to the main thread. Each side
// fills or reads a buffer of its own and only swaps buffers under the lock, so neither ever waits
// for the other's copy and a slow camera never holds up a frame of the app.
class FrameExchange {
  public:
    // Streaming thread: the buffer to fill with the next frame (RGBA rows, no padding).
    std::vector<uint8_t>& Spare() { return spare; }
    // Streaming thread: the spare buffer, `width` × `height`, becomes the newest frame.
    void Publish(int width, int height);
    // Main thread: when a frame came since the last call, swaps it into `pixels` and gives its size.
    bool Take(std::vector<uint8_t>& pixels, int& width, int& height);
    // Frames published so far.
    long Published() const;

  private:
    mutable std::mutex mutex;
    std::vector<uint8_t> spare;
    std::vector<uint8_t> latest;
    int latestWidth = 0;
    int latestHeight = 0;
    bool fresh = false;
    long published = 0;
};

}  // namespace host
