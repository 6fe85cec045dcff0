#pragma once

#include <cstdint>

namespace Quorvel {

// Content languages, as flags.
enum class Locale : int32_t {
    Undefined = 0,
    EN = 1,
    ES = 2,
    PT = 4,
    CN = 8,
    FR = 16,
    DE = 32,
    IT = 64,
};

}  // namespace Quorvel
