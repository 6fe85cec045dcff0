/*
 * Converts without consulting the locale, so the decimal separator is a point on every device.
 */
#include "assessment/GeneralFormat.h"

#include <charconv>

namespace KrelbyLabs {

std::string GeneralFormat(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace KrelbyLabs
