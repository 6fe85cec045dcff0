#pragma once

#include <string>
#include <string_view>

namespace zibbo::services {

// The speech endpoint's answer for an MP3 file, {"data":[...]} with one number per byte in file
// order, written directly: a general JSON value of thousands of numbers costs a millisecond.
std::string WriteSpeechAnswer(std::string_view mp3);

}  // namespace zibbo::services
