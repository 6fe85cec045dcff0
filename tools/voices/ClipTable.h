#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zibbo::voices {

// A tab-separated table of our own assets: one row a line, blank lines and lines starting with '#'
// skipped. A row with another number of columns, or whose first column cannot name a file, stops
// the build with the file and line in the message.
struct ClipTable {
    std::vector<std::vector<std::string>> rows;

    static ClipTable Read(const std::filesystem::path& file, size_t columns);
};

}  // namespace zibbo::voices
