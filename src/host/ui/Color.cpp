/*
 * Converts colours between text, bytes and float channels, and measures how well two of them
 * contrast. Parse strips a pair of surrounding quotes, then sends text starting with # to ParseHex
 * and the rest to ParseName; text that neither understands gives nullopt.
 */
#include "host/ui/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace host {

namespace {

uint8_t ToByte(float channel) {
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
    // Clamping first matters because casting a float outside the byte's range is undefined.
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::optional<uint8_t> HexByte(std::string_view two) {
    int value = 0;
    for (char c : two) {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Each digit shifts the earlier one up by 16: "a5" gives 10, then 10 * 16 + 5 = 165.
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return static_cast<uint8_t>(value);
}

std::optional<Color> ParseHex(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour and eight overwrite it.
    std::array<uint8_t, 4> bytes{0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        auto byte = HexByte(hex.substr(i * 2, 2));
        if (!byte) return std::nullopt;
        bytes[i] = *byte;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::optional<Color> ParseName(std::string_view name) {
    static const std::array<std::pair<std::string_view, uint32_t>, 16> names{{
        {"black", 0x000000},
        {"white", 0xffffff},
        {"red", 0xff0000},
        {"green", 0x008000},
        {"blue", 0x0000ff},
        {"yellow", 0xffff00},
        {"orange", 0xffa500},
        {"purple", 0x800080},
        {"grey", 0x808080},
        {"gray", 0x808080},
        {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},
        {"magenta", 0xff00ff},
        {"lime", 0x00ff00},
        {"navy", 0x000080},
        {"silver", 0xc0c0c0},
    }};
    // The table's keys are lower case, so lowering the input makes names match in any case.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [key, rgb] : names) {
        // Takes the bytes from the top down: 0xffa500 splits into 255, 165 and 0.
        if (key == lower) return Color::FromBytes(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
    }
    return std::nullopt;
}

}  // namespace

Color Color::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Dividing by 255 rather than 256 maps 255 to exactly 1, and ToByte returns the same byte.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::optional<Color> Color::Parse(std::string_view text) {
    // The length check stops a single quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1));
    return ParseName(text);
}

float Color::Luminance() const {
    auto linear = [](float channel) {
        const float c = std::clamp(channel, 0.0f, 1.0f);
        // Undoes the sRGB curve, which is a straight line near black and a power above it; the
        // weights below apply to linear light only.
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float Color::ContrastRatio(Color a, Color b) {
    const float la = a.Luminance(), lb = b.Luminance();
    // Sorting by luminance makes the order of the arguments irrelevant, and 0.05 keeps black from
    // dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

uint8_t Color::R8() const {
    return ToByte(r);
}
uint8_t Color::G8() const {
    return ToByte(g);
}
uint8_t Color::B8() const {
    return ToByte(b);
}
uint8_t Color::A8() const {
    return ToByte(a);
}

}  // namespace host
