#pragma once

#include <filesystem>
#include <string>

#include "accounts/history/ChildHistory.h"
#include "host/core/Routine.h"

class User;

// A grown-up's copy of a child's progress: the turns as a CSV file and the page as a PNG picture,
// written into a folder of their choosing on this device and never sent anywhere.
class ProgressExport {
  public:
    static constexpr const char* CsvHeader = "date,time,phonic,word,score,first try,from";

    // One row a turn, oldest first, in the device's local time; the score is empty while it is to come.
    static std::string Csv(const ChildHistory& history);
    // "<child> progress <yyyy-mm-dd hhmm>", safe as a file name.
    static std::string BaseName(const User& child);
    // The folder typed, checked: "" when it is a folder to write in, else the message for the grown-up.
    static std::string CheckFolder(const std::filesystem::path& folder);
    // Writes `bytes` whole or not at all on the durable writer, so the frame goes on meanwhile;
    // runs inline in the caller's routine and ends with whether the file was written.
    static host::RoutineOf<bool> Write(std::filesystem::path file, std::string bytes);

  private:
    static std::string Field(const std::string& text);
};
