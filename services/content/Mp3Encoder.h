#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::services {

// Encodes mono 16-bit PCM to an MP3 file in memory with LAME.
class Mp3Encoder {
  public:
    // The MP3 bytes; empty when the encoder refused the input.
    static std::string Encode(const std::vector<int16_t>& pcm, int sampleRate);
};

}  // namespace zibbo::services
