#pragma once

#include <string>
#include <string_view>

#include "host/audio/AudioDecodeResult.h"

namespace host {

// Decodes RIFF/WAVE bytes: PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or extensible
// format. Every length is checked against the bytes present, so a damaged file gives a reason,
// never a read past the end.
class WavReader {
  public:
    static AudioDecodeResult Decode(std::string_view bytes, std::string name = "wav");
    static AudioDecodeResult Load(const std::string& path);
};

}  // namespace host
