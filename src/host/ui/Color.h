#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...); nullopt otherwise.
    static std::optional<Color> Parse(std::string_view text);

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Relative luminance of the sRGB colour (0 black .. 1 white), alpha left out.
    float Luminance() const;
    // How well one colour reads on the other, 1:1 to 21:1; text wants 4.5:1 or more.
    static float ContrastRatio(Color a, Color b);
    uint8_t R8() const;
    uint8_t G8() const;
    uint8_t B8() const;
    uint8_t A8() const;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace host
