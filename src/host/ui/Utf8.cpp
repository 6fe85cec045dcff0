/*
 * Moves through UTF-8 text by skipping continuation bytes, and decodes code points from it.
 */
#include "host/ui/Utf8.h"

namespace host {

size_t Utf8::Next(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

size_t Utf8::Prev(std::string_view s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

size_t Utf8::Count(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// In "aéb" character 2 is at byte 3, because é takes two bytes.
size_t Utf8::OffsetOf(std::string_view s, size_t n) {
    size_t i = 0;
    for (; n > 0 && i < s.size(); --n) i = Next(s, i);
    return i;
}

// Needs i < s.size(). For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
char32_t Utf8::Decode(std::string_view s, size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it.
        if (i >= s.size() || !IsContinuation(s[i])) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace host
