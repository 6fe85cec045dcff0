#include "lesson/progress/ProgressExport.h"

#include "accounts/User.h"
#include "host/util/Paths.h"

std::string ProgressExport::Csv(const ChildHistory& history) {
    std::string csv = std::string(CsvHeader) + "\r\n";
    for (const auto& turn : history.Turns()) {
        const std::string local = User::DateTimeText(User::LocalTime(turn.time));
        csv += local.substr(0, 10) + "," + local.substr(11) + "," + Field(turn.phonic) + "," + Field(turn.word) + "," +
               (turn.score ? std::to_string(*turn.score) : "") + "," + (turn.firstTry ? "yes" : "no") + "," +
               (turn.fromService ? "service" : "this device") + "\r\n";
    }
    return csv;
}

// Quoted when it holds a comma, a quote or a line break; a leading sign that a spreadsheet would
// take for a formula is quoted too.
std::string ProgressExport::Field(const std::string& text) {
    const bool formula = !text.empty() && std::string("=+-@").find(text.front()) != std::string::npos;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string ProgressExport::BaseName(const User& child) {
    const std::string now = User::DateTimeText(User::LocalNow());
    return host::Paths::SafeComponent(child.UserName() + " progress " + now.substr(0, 10) + " " + now.substr(11, 2) +
                                      now.substr(14, 2));
}

std::string ProgressExport::CheckFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !folder.is_absolute()) return "Error: give the whole path of a folder, starting with /";
    if (!std::filesystem::is_directory(folder, error)) return "Error: there is no folder " + folder.string();
    return "";
}

std::string ProgressExport::WriteCsv(const std::filesystem::path& folder, const std::string& baseName,
                                     const ChildHistory& history) {
    if (std::string problem = CheckFolder(folder); !problem.empty()) return problem;
    if (!host::Paths::WriteFileAtomic(folder / (baseName + ".csv"), Csv(history))) {
        return "Error: the file could not be written in " + folder.string();
    }
    return "";
}
