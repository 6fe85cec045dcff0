#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zibbo::tools {

enum class NoiseColour { White, Pink, Brown };

// Noise as a microphone in a busy room picks it up: flat (white), falling 3 dB an octave (pink, like
// crowd and fan noise) or 6 dB an octave (brown, like traffic rumble).
class ColouredNoise {
  public:
    static std::string_view Name(NoiseColour colour);
    // `seconds` of noise at 16 kHz with the given RMS level (0..1 of full scale).
    static std::vector<int16_t> Make(NoiseColour colour, double seconds, double rms, unsigned seed);
    // The speech with noise added at `snrDb` below the speech's own level (over its loud half).
    static std::vector<int16_t> Mixed(const std::vector<int16_t>& speech, NoiseColour colour, double snrDb,
                                      unsigned seed);
};

}  // namespace zibbo::tools
