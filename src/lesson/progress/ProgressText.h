#pragma once

#include <chrono>
#include <optional>
#include <string>

// How the progress page words its figures for a grown-up.
class ProgressText {
  public:
    // "today", "yesterday", "3 Mar" within half a year before today, else "3 Mar 2025".
    static std::string Day(std::chrono::local_days day, std::chrono::local_days today);
    static std::string Day(std::chrono::sys_seconds time);
    // "72", or "–" when there is none.
    static std::string Score(std::optional<int> score);
    // "1 try", "3 tries".
    static std::string Tries(int tries);
    static std::chrono::local_days Today();
    static std::chrono::local_days LocalDay(std::chrono::sys_seconds time);
};
