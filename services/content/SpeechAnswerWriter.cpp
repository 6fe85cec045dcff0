/*
 * Builds the JSON answer in one buffer sized for the worst case, then cuts it to the length
 * written.
 */
#include "content/SpeechAnswerWriter.h"

#include <charconv>

namespace zibbo::services {

std::string WriteSpeechAnswer(std::string_view mp3) {
    constexpr std::string_view head = "{\"data\":[";
    constexpr std::string_view tail = "]}";
    // At most three digits and a comma a byte.
    std::string answer(head.size() + 4 * mp3.size() + tail.size(), '\0');
    char* out = answer.data();
    out += head.copy(out, head.size());
    for (size_t i = 0; i < mp3.size(); ++i) {
        if (i > 0) *out++ = ',';
        // The cast to unsigned char keeps bytes from 0x80 up in the range 128 to 255: 0xFF is
        // written as 255.
        out = std::to_chars(out, answer.data() + answer.size(), unsigned{static_cast<unsigned char>(mp3[i])}).ptr;
    }
    out += tail.copy(out, tail.size());
    answer.resize(static_cast<size_t>(out - answer.data()));
    return answer;
}

}  // namespace zibbo::services
