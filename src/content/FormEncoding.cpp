/*
 * Encodes text byte by byte for use as a query-string value, independent of locale.
 */
#include "content/FormEncoding.h"

namespace {

// ASCII only, whatever the process locale says.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string FormEncoding::Encode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    // Unsigned, so that bytes from 0x80 up give table indexes from 0 to 15: 0xC3 splits into 0xC
    // and 0x3 and becomes "%C3".
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            encoded.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            encoded.push_back('+');
        } else {
            encoded += {'%', hex[c >> 4], hex[c & 0xF]};
        }
    }
    return encoded;
}
