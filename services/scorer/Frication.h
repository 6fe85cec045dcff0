#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zibbo::services {

// Where the energy of a stretch of a 16 kHz clip lies: a hiss from the mouth ("s", "sh", "f", "th") puts
// most of it above 2 kHz, the room's noise (a fan, traffic, mains hum, most coughs) below.
class Frication {
  public:
    // The stretch's high-frequency tilt in dB: the energy of its first difference over its own energy. A
    // tone at 2 kHz gives about -2.3 dB, one at 4 kHz +3 dB; pink noise about -2 dB, brown noise and hum
    // far less. -infinity for silence.
    static double Tilt(const std::vector<int16_t>& pcm, size_t begin, size_t end);
};

}  // namespace zibbo::services
