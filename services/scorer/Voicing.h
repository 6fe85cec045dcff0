#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibbo::services {

// Looks for frames of a 16 kHz clip that repeat with a voice's pitch (YIN's normalised difference): vowels
// and voiced consonants do, hiss, rumble and other noise do not.
class Voicing {
  public:
    // True when `frames` of the 25 ms frames (every 10 ms) from begin to end are voiced one after another,
    // at nearly one pitch.
    static bool Heard(const std::vector<int16_t>& pcm, size_t begin, size_t end, int frames);
    // The median pitch in Hz of the voiced frames from begin to end; 0 when none is voiced.
    static double Pitch(const std::vector<int16_t>& pcm, size_t begin, size_t end);
    // Each 25 ms frame's period in samples, every 10 ms from begin; 0 where it does not repeat.
    static std::vector<size_t> Periods(const std::vector<int16_t>& pcm, size_t begin, size_t end);
    static double MedianPitch(std::vector<size_t> periods);
    // Per frame: voiced, at nearly the pitch of a frame beside it.
    static std::vector<bool> Held(const std::vector<size_t>& periods);
};

}  // namespace zibbo::services
