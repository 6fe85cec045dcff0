/*
 * Reads a tab-separated file into rows, checking each as it is split, and throws at the first bad
 * one, so a table that is returned holds only rows of the asked-for width.
 */
#include "ClipTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zibbo::voices {
namespace {

// An empty column in the middle is kept, but one after a last tab is not: "a\tb\t" gives two
// columns.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    return columns;
}

// Names become file names in the resource folder, so they stay one plain path component.
bool IsFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." && name.front() != ' ' &&
           name.back() != ' ';
}

}  // namespace

ClipTable ClipTable::Read(const std::filesystem::path& file, size_t columns) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    ClipTable table;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before lines are skipped, so messages match the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        auto row = Split(line);
        const std::string where = file.string() + ":" + std::to_string(lineNumber) + ": ";
        if (row.size() != columns) {
            throw std::runtime_error(where + "expected " + std::to_string(columns) + " tab-separated columns");
        }
        // A line that gets here is not empty, so it has a first column.
        if (!IsFileName(row.front())) throw std::runtime_error(where + "\"" + row.front() + "\" cannot name a file");
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace zibbo::voices
