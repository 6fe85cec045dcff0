/*
 * Makes random tokens, hashes text, and creates and checks stored passwords. Binary results leave
 * as hex, which cannot contain the '$' that separates the parts of a stored password. HashPassword
 * writes the scheme, iteration count and salt beside the hash, and VerifyPassword reads them back
 * to repeat the same derivation. A failing random source or derivation throws.
 */
#include "server/Secrets.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/random.h>

#include <stdexcept>
#include <vector>

#include "common/BasicAuth.h"

namespace zibbo::services {
namespace {

// Enough to make guessing stored passwords slow, small enough that tests sign in freely.
constexpr int passwordIterations = 30000;
constexpr size_t saltBytes = 16;
constexpr size_t hashBytes = 32;
constexpr std::string_view scheme = "pbkdf2-sha256";

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x4F becomes "4f".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

// getrandom may deliver fewer bytes than asked, so each round continues behind those already
// filled.
std::vector<unsigned char> RandomBytes(size_t count) {
    std::vector<unsigned char> bytes(count);
    size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) throw std::runtime_error("getrandom failed");
        filled += static_cast<size_t>(got);
    }
    return bytes;
}

std::string Pbkdf2Hex(std::string_view password, std::string_view salt, int iterations) {
    unsigned char out[hashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), hashBytes, out) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return Hex(out, hashBytes);
}

// Empty parts are kept: "a$$b" gives "a", "" and "b". The count is therefore one more than the
// number of separators, which VerifyPassword relies on.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::string NewRandomToken() {
    auto bytes = RandomBytes(32);
    return Hex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

// The salt enters the derivation as its 32 hex characters, not as the 16 raw bytes. VerifyPassword
// passes the stored text in the same way; changing only one side would make existing passwords
// fail.
std::string HashPassword(std::string_view password) {
    auto salt = RandomBytes(saltBytes);
    std::string saltHex = Hex(salt.data(), salt.size());
    return std::string(scheme) + "$" + std::to_string(passwordIterations) + "$" + saltHex + "$" +
           Pbkdf2Hex(password, saltHex, passwordIterations);
}

bool VerifyPassword(std::string_view password, const std::string& stored) {
    auto parts = Split(stored, '$');
    if (parts.size() != 4 || parts[0] != scheme) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(parts[1]);
    } catch (const std::exception&) {
        return false;
    }
    if (iterations <= 0) return false;
    // The count comes from the stored form, so hashes made before a change of passwordIterations
    // still verify.
    return ConstantTimeEquals(Pbkdf2Hex(password, parts[2], iterations), parts[3]);
}

}  // namespace zibbo::services
