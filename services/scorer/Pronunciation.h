#pragma once

#include <string>
#include <vector>

namespace zibbo::services {

// One way of saying a text: upper-case CMU phones, e.g. {"K", "AE", "T"}; without stress marks as the
// acoustic model's dictionary has them (a dictionary with stress keeps its digits: "AE1").
using Pronunciation = std::vector<std::string>;

}  // namespace zibbo::services
