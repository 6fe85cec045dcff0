#pragma once

#include <string>
#include <string_view>

#include "host/audio/AudioDecodeResult.h"

namespace host {

// MPEG audio (MP3) bytes to a float clip, through libmpg123.
class Mp3Decoder {
  public:
    static AudioDecodeResult Decode(std::string_view bytes, std::string name = "mp3");
};

}  // namespace host
