/*
 * Wraps OpenSSL's MD5 and Base64 block functions in standard C++ types and adds a hex formatter.
 * Decoding checks the text's shape first, then corrects the length OpenSSL reports.
 */
#include "host/util/Crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace host {
namespace {

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP_DecodeBlock accepts '=' anywhere and reports padding as decoded zero bytes, so the shape of
// the text is checked here and the padding is taken off its result.
size_t PaddingOf(std::string_view text) {
    if (text.size() % 4 != 0) return std::string_view::npos;
    size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    bool letters = std::all_of(text.begin(), text.end() - static_cast<ptrdiff_t>(padding), IsBase64Letter);
    return letters ? padding : std::string_view::npos;
}

}  // namespace

std::array<uint8_t, 16> Md5(std::string_view bytes) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

std::string Base64Encode(std::string_view bytes) {
    // Four letters per started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes. Four bytes need 4 * 2 + 1 = 9, and the resize below cuts that to 8.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    size_t padding = PaddingOf(text);
    if (padding == std::string_view::npos) return std::nullopt;
    if (text.empty()) return std::string();
    std::string bytes(text.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // "TQ==" decodes to a reported 3 bytes; taking off 2 for the padding leaves the single byte
    // "M".
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

std::string HexUpper(const uint8_t* bytes, size_t count) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x0A gives "0A" and the result has two digits per byte.
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace host
