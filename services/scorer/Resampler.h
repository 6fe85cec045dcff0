#pragma once

#include <cstdint>
#include <vector>

namespace zibbo::services {

// Band-limited (windowed-sinc) sample-rate conversion for uploads that are not at the decoder's rate.
class Resampler {
  public:
    static std::vector<int16_t> Convert(const std::vector<int16_t>& pcm, int fromRate, int toRate);
};

}  // namespace zibbo::services
