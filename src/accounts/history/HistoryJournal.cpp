/*
 * Keeps each child's turns in a file that is appended to, read and folded. Append and Delete queue
 * jobs for the durable writer and do no disk work themselves; Read flushes that queue first, so it
 * sees what was appended before. Parse rebuilds a history from the text, both for Read and for
 * CompactIfFull, which runs after each successful append.
 */
#include "accounts/history/HistoryJournal.h"

#include <string>

#include "accounts/User.h"
#include "host/core/Log.h"
#include "host/util/DurableWriter.h"
#include "host/util/Paths.h"

void HistoryJournal::Append(const User& child, const TurnRecord::Value& record) {
    Append(child, std::vector<TurnRecord::Value>{record});
}

void HistoryJournal::Append(const User& child, const std::vector<TurnRecord::Value>& records) {
    if (records.empty()) return;
    std::string lines;
    for (const auto& record : records) lines += TurnRecord::Encode(record);
    // The job holds its own path and encoded lines, so it does not need the child when it runs; a
    // batch is one job.
    host::DurableWriter::Enqueue([file = FileOf(child), lines = std::move(lines)] { return Write(file, lines); });
}

bool HistoryJournal::Write(const std::filesystem::path& file, const std::string& lines) {
    if (!host::Paths::AppendLines(file, lines)) return false;
    // The result stays true even if folding fails, because the lines are already in the file.
    CompactIfFull(file);
    return true;
}

ChildHistory HistoryJournal::Read(const User& child) {
    host::DurableWriter::Flush();
    std::string text;
    if (!host::Paths::ReadFile(FileOf(child), text)) return {};
    ChildHistory history = Parse(text);
    if (history.Unreadable() > 0) {
        host::Log::Warning("History: " + std::to_string(history.Unreadable()) +
                           " line(s) of a child's journal could not be read and are left out");
    }
    return history;
}

ChildHistory HistoryJournal::Parse(std::string_view text) {
    ChildHistory history;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // A last line without its newline was torn by a kill.
            history.CountUnreadable();
            break;
        }
        if (auto record = TurnRecord::Decode(text.substr(start, end - start))) {
            history.Apply(*record);
        } else {
            history.CountUnreadable();
        }
        start = end + 1;
    }
    return history;
}

void HistoryJournal::CompactIfFull(const std::filesystem::path& file) {
    std::error_code error;
    // When the size cannot be read, file_size returns the largest value and sets the error, so the
    // second test is what stops here.
    if (std::filesystem::file_size(file, error) <= MaxBytes || error) return;
    std::string text;
    if (!host::Paths::ReadFile(file, text)) return;
    // Folding to 1 MiB, half of the 2 MiB limit, leaves room so that the next appends do not fold
    // again at once. Unreadable lines are dropped on the way.
    if (host::Paths::WriteFileAtomic(file, Parse(text).Folded(MaxBytes / 2))) host::Log::Info("History: a child's journal was folded");
}

void HistoryJournal::Delete(const User& child) {
    host::DurableWriter::Enqueue([file = FileOf(child)] {
        std::error_code error;
        std::filesystem::remove(file, error);
        if (error) host::Log::Error("History: a child's journal could not be deleted: " + error.message());
        // A child without a journal counts as deleted: remove sets no error for a missing file.
        return !error;
    });
}

std::filesystem::path HistoryJournal::FileOf(const User& child) {
    return host::Paths::DataDir() / child.FolderName() / FileName;
}
