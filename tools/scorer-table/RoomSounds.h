#pragma once

#include <cstdint>
#include <vector>

namespace zibbo::tools {

// Sounds a child's microphone picks up that are not speech, at 16 kHz: made here from noise and decaying
// tones, so the table needs no recordings.
class RoomSounds {
  public:
    // A cough: a sharp broadband burst and its rougher tail, about 0.35 s, peaking near speech level.
    static std::vector<int16_t> Cough(double rms, unsigned seed);
    // A breath in and out through the mouth: soft, band-limited hiss swelling and fading over 0.6 s.
    static std::vector<int16_t> Breath(double rms, unsigned seed);
    // Three knocks on a table, a quarter of a second apart.
    static std::vector<int16_t> Knocks(double rms);
    // Mains hum (50 Hz and its harmonics) under a fan's hiss, for `seconds`.
    static std::vector<int16_t> Hum(double seconds, double rms, unsigned seed);
};

}  // namespace zibbo::tools
