#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scorer/TiedMixtures.h"

namespace zibbo::services {

// The acoustic model's front end: 13 mel cepstra every 10 ms (the library's own filter bank with the
// model's settings), the clip's mean removed, then their first and second differences.
class CepstralFeatures {
  public:
    // The front-end settings from the model's feat.params; false (and a message) when the model asks for
    // features this class does not compute.
    bool Load(const std::string& modelDir, std::string& error);
    // pcm: 16 kHz mono. `warp` stretches the filter bank along the frequency axis (above 1 for a shorter
    // vocal tract than the model's speakers had, as a child's). Empty when the clip is too short for a frame.
    std::vector<TiedMixtures::Frame> Compute(const std::vector<int16_t>& pcm, double warp = 1.0) const;

  private:
    std::vector<std::string> frontEndArgs;
};

}  // namespace zibbo::services
