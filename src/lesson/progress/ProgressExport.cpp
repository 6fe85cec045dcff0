#include "lesson/progress/ProgressExport.h"

#include <memory>

#include "accounts/User.h"
#include "host/util/DurableWriter.h"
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

host::RoutineOf<bool> ProgressExport::Write(std::filesystem::path file, std::string bytes) {
    // Shared with the answer, which may come after this routine was stopped.
    struct Outcome {
        bool answered = false;
        bool written = false;
    };
    auto outcome = std::make_shared<Outcome>();
    host::DurableWriter::Enqueue(
        [file = std::move(file), bytes = std::move(bytes)] { return host::Paths::WriteFileAtomic(file, bytes); },
        [outcome](bool done) { *outcome = {true, done}; });
    // The wait holds a plain pointer: with GCC 12 a co_await's temporary holding a copy of the shared
    // pointer was destroyed once too often (a crash at the routine's end); this frame's own copy
    // keeps the outcome alive.
    const Outcome* seen = outcome.get();
    co_await host::WaitUntil{[seen] { return seen->answered; }};
    co_return outcome->written;
}
