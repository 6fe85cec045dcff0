#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::tools {

// Runs the sox program's effects over 16 kHz mono samples (speed, tempo, pitch, reverb, rate, gain): the
// transforms anyone can repeat by hand on a clip of their own.
class Sox {
  public:
    // The clip through `effects`, at `outRate`; empty when sox fails.
    static std::vector<int16_t> Apply(const std::vector<int16_t>& pcm, const std::string& effects, int outRate = 16000);
};

}  // namespace zibbo::tools
