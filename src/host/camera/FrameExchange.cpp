/*
 * Swaps buffers between two threads under a mutex; a frame not taken in time is replaced by the
 * next.
 */
#include "host/camera/FrameExchange.h"

namespace host {

void FrameExchange::Publish(int width, int height) {
    std::lock_guard lock(mutex);
    latest.swap(spare);
    latestWidth = width;
    latestHeight = height;
    fresh = true;
    ++published;
}

bool FrameExchange::Take(std::vector<uint8_t>& pixels, int& width, int& height) {
    std::lock_guard lock(mutex);
    if (!fresh) return false;
    // The caller's old buffer becomes latest, and the next Publish makes it the spare.
    pixels.swap(latest);
    width = latestWidth;
    height = latestHeight;
    fresh = false;
    return true;
}

long FrameExchange::Published() const {
    std::lock_guard lock(mutex);
    return published;
}

}  // namespace host
