#pragma once

#include <string>
#include <string_view>

// Reads the MP3 file out of the speech endpoint's answer, a JSON object whose "data" array holds
// one number per byte.
class SpeechAnswer {
  public:
    // The bytes of the "data" array (each element's low 8 bits); empty, with the reason, when there
    // are none.
    static std::string ClipBytes(std::string_view body, std::string& problem);
};
