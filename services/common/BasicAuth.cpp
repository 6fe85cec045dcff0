/*
 * Turns the value of an HTTP Basic authorization header into the credential text it carries, and
 * compares such text with an expected one. ParseBasicAuthorization trims the value, checks its
 * prefix and hands the rest to Base64Decode, which looks up each digit through DecodeDigit.
 * Malformed input comes back as an empty optional, not an exception. The functions share only
 * constants, so concurrent calls do not affect one another.
 */
#include "common/BasicAuth.h"

#include <array>
#include <cstdint>

namespace zibbo::services {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view basicPrefix = "Basic ";

int DecodeDigit(char c) {
    auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// The two bytes "Hi" (0x48, 0x69) form the group 0x486900, read as digits 18, 6 and 36 plus one
// '=': "SGk=".
std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t left = bytes.size() - i;
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        // char may be signed; without the uint8_t cast a byte such as 0xE9 would sign-extend over
        // the first byte's bits.
        if (left > 1) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (left > 2) group |= static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // A '=' in third place counts only when the fourth is one too, so "ab=c" has no padding
        // and fails in DecodeDigit.
        int padding = (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=');
        if (padding > 0 && !last) return std::nullopt;
        std::array<int, 4> digits{};
        for (int k = 0; k < 4 - padding; ++k) {
            digits[k] = DecodeDigit(text[i + k]);
            if (digits[k] < 0) return std::nullopt;
        }
        uint32_t group = (digits[0] << 18) | (digits[1] << 12) | (digits[2] << 6) | digits[3];
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

// The size test is what separates "abc" from "abc" plus a NUL, since missing bytes of a are read
// as 0.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Walk the expected length whatever the other holds; a length mismatch still fails.
    unsigned difference = a.size() != b.size();
    for (size_t i = 0; i < b.size(); ++i) {
        char fromA = i < a.size() ? a[i] : 0;
        difference |= static_cast<unsigned char>(fromA ^ b[i]);
    }
    return difference == 0;
}

std::optional<std::string> ParseBasicAuthorization(std::string_view header) {
    auto value = TrimBlanks(header);
    if (!value.starts_with(basicPrefix)) return std::nullopt;
    return Base64Decode(TrimBlanks(value.substr(basicPrefix.size())));
}

}  // namespace zibbo::services
