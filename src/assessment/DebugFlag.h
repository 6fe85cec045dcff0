#pragma once

#include <cstdint>

namespace KrelbyLabs {

// Switches the assessment client's log lines; a settings value holds any combination.
enum class DebugFlag : int32_t {
    None = 0,
    Recorder = 1,
    FileManager = 2,
    Communications = 4,
    Settings = 8,
    All = 255,
};

}  // namespace KrelbyLabs
