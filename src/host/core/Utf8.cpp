/*
 * Byte-level text checks that need no locale: validating one UTF-8 sequence, cutting text without
 * splitting a sequence, lowering ASCII letters and spotting control characters.
 */
#include "host/core/Utf8.h"

namespace host {

size_t Utf8SequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    // C0, C1 and F5 to FF start no well-formed sequence and 80 to BF only continue one, so these
    // leads give 0.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    unsigned char second = byte(i + 1);
    // The second byte settles what the lead leaves open: E0 9F would encode a value below U+0800,
    // ED A0 begins the surrogates at U+D800, and F4 90 would be U+110000, past the last code
    // point.
    bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    bool surrogate = lead == 0xED && second >= 0xA0;
    bool tooLarge = lead == 0xF4 && second >= 0x90;
    return overlong || surrogate || tooLarge ? 0 : length;
}

std::string_view Utf8Prefix(std::string_view text, size_t bytes) {
    if (bytes >= text.size()) return text;
    // For the bytes 61 E2 82 AC cut at 2, text[2] is the continuation 82, so end drops to 1 and
    // only "a" remains.
    size_t end = bytes;
    // Back up over continuation bytes to the start of the sequence the cut falls into.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace host
