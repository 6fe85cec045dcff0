#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibbo::services {

// Finds the spoken part of a 16 kHz clip by energy, so silence and steady noise score 0 without decoding:
// enough 25 ms frames must stand well above the clip's quiet floor.
class SpeechGate {
  public:
    static constexpr size_t kFrameSamples = 400;  // 25 ms at 16 kHz

    struct Span {
        bool speech = false;
        size_t begin = 0;  // sample range to score: the loud frames plus a margin either side
        size_t end = 0;
        size_t coreBegin = 0;  // from the first to the last frame above the room's floor
        size_t coreEnd = 0;
        std::vector<bool> loud;  // per frame of the clip: above the room's floor, so silence cannot have made it

        // True when a loud frame overlaps the samples from `from` to `to`.
        bool LoudWithin(size_t from, size_t to) const;
    };

    static Span Find(const std::vector<int16_t>& pcm);
};

}  // namespace zibbo::services
