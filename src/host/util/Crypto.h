/*
 * Hashing and text encoding of raw bytes; decoding gives nullopt for malformed Base64, distinct
 * from an empty result.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

std::array<uint8_t, 16> Md5(std::string_view bytes);
std::string Base64Encode(std::string_view bytes);  // standard alphabet, padded
std::optional<std::string> Base64Decode(std::string_view text);
std::string HexUpper(const uint8_t* bytes, size_t count);

}  // namespace host
