#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zibbo::services {

// Reads the acoustic model's binary parameter files (means, variances, transition matrices): a text
// header ending in "endhdr", a byte-order mark, then 32-bit integers and floats.
class ParameterFile {
  public:
    // False (and a message) when the file cannot be read or its header is not one of these files.
    bool Open(const std::string& path, std::string& error);
    // False when the file ends early; values are in host byte order.
    bool ReadInts(std::vector<int32_t>& values, size_t count);
    bool ReadFloats(std::vector<float>& values, size_t count);

  private:
    bool ReadWords(void* into, size_t count);

    std::ifstream file;
    bool swapped = false;
};

}  // namespace zibbo::services
