#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Length in bytes of the well-formed UTF-8 sequence at `text[i]` (1 for ASCII), or 0 if the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t Utf8SequenceLength(std::string_view text, size_t i);

// The longest prefix of `text` of at most `bytes` bytes that does not end inside a sequence.
std::string_view Utf8Prefix(std::string_view text, size_t bytes);

// `text` with A-Z made a-z; other bytes (UTF-8 included) as they are.
std::string AsciiLower(std::string_view text);

// Whether `text` holds an ASCII control character (below 0x20, or DEL): no address may, as one
// could end a request line or a log line, or make an address read as another.
bool HasControlCharacter(std::string_view text);

}  // namespace host
