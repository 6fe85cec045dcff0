#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibbo::services {

// Finds the spoken part of a 16 kHz clip by energy, so silence and steady noise score 0 without decoding:
// enough 25 ms frames must stand well above the clip's quiet floor.
class SpeechGate {
  public:
    struct Span {
        bool speech = false;
        size_t begin = 0;  // sample range to score: the loud frames plus a margin either side
        size_t end = 0;
        size_t coreBegin = 0;  // the frames above the floor: silence cannot have made them
        size_t coreEnd = 0;
    };

    static Span Find(const std::vector<int16_t>& pcm);
};

}  // namespace zibbo::services
