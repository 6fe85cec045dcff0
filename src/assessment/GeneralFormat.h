#pragma once

#include <string>

namespace KrelbyLabs {

// A float in general format for log lines: the shortest text that reads back as the same value
// ("2.5", "1.80625", "10").
std::string GeneralFormat(float value);

}  // namespace KrelbyLabs
