#pragma once

#include <string>
#include <vector>

namespace zibbo::services {

// One way of saying a text: upper-case CMU phones without stress marks, e.g. {"K", "AE", "T"}.
using Pronunciation = std::vector<std::string>;

}  // namespace zibbo::services
