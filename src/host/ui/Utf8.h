#pragma once

#include <cstddef>
#include <string_view>

namespace host {

// Steps through UTF-8 by whole characters, so editing never splits one.
class Utf8 {
  public:
    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
    // The start of the character after (before) the one at byte `i`.
    static size_t Next(std::string_view s, size_t i);
    static size_t Prev(std::string_view s, size_t i);
    static size_t Count(std::string_view s);
    // The byte offset of character number `n` (the end when there are fewer).
    static size_t OffsetOf(std::string_view s, size_t n);
    // One code point at `i`, advancing `i`; a broken sequence reads as U+FFFD.
    static char32_t Decode(std::string_view s, size_t& i);
};

}  // namespace host
