#pragma once

#include <filesystem>
#include <string>

#include "accounts/history/ChildHistory.h"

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
    // Writes the CSV whole or not at all; "" when written, else the message for the grown-up.
    static std::string WriteCsv(const std::filesystem::path& folder, const std::string& baseName,
                                const ChildHistory& history);
    // The folder typed, checked: "" when it is a folder to write in, else the message for the grown-up.
    static std::string CheckFolder(const std::filesystem::path& folder);

  private:
    static std::string Field(const std::string& text);
};
