/*
 * Turns moments, scores and counts into the short words a grown-up reads. A stored time is first
 * moved into local time and cut down to its calendar day, so the day wording compares whole days
 * rather than hours.
 */
#include "lesson/progress/ProgressText.h"

#include <array>

#include "accounts/User.h"

std::string ProgressText::Day(std::chrono::local_days day, std::chrono::local_days today) {
    static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (day == today) return "today";
    if (day == today - std::chrono::days{1}) return "yesterday";
    const std::chrono::year_month_day date{day};
    // C++ counts months from 1 and the array from 0, so March, month 3, reads entry 2.
    std::string text = std::to_string(static_cast<unsigned>(date.day())) + " " +
                       months[static_cast<unsigned>(date.month()) - 1];
    // Within half a year the month tells which one is meant.
    const bool recent = day <= today && today - day < std::chrono::days{183};
    // A day 182 days back still goes without its year, one 183 days back shows it, and so does a
    // day after today.
    if (!recent) text += " " + std::to_string(static_cast<int>(date.year()));
    return text;
}

std::string ProgressText::Day(std::chrono::sys_seconds time) {
    return Day(LocalDay(time), Today());
}

std::string ProgressText::Score(std::optional<int> score) {
    return score ? std::to_string(*score) : "–";
}

std::string ProgressText::Tries(int tries) {
    return std::to_string(tries) + (tries == 1 ? " try" : " tries");
}

std::chrono::local_days ProgressText::Today() {
    return std::chrono::floor<std::chrono::days>(User::LocalNow());
}

std::chrono::local_days ProgressText::LocalDay(std::chrono::sys_seconds time) {
    return std::chrono::floor<std::chrono::days>(User::LocalTime(time));
}
