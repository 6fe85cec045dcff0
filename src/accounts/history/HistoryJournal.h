#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "accounts/history/ChildHistory.h"
#include "accounts/history/TurnRecord.h"

class User;

// Every scored turn of a child, kept on the device in the child's folder: a journal that only
// grows by whole lines, each flushed to the disk by the durable writer in the order asked, so a kill
// loses at most the turn in flight, a line it tore is skipped on reading, and the frame never waits
// for the disk. A turn takes about 50 bytes, 90 when its score
// comes later: a year of daily play (about 6,000 turns) is 0.3 to 0.6 MB. Past `MaxBytes` (about
// four years) the journal is written again folded into half of it, the oldest turns left out.
class HistoryJournal {
  public:
    static constexpr const char* FileName = "history.journal";
    static constexpr std::uintmax_t MaxBytes = 2u << 20;

    // Written after everything asked of the durable writer before; a failure is logged.
    static void Append(const User& child, const TurnRecord::Value& record);
    static void Append(const User& child, const std::vector<TurnRecord::Value>& records);
    // The whole journal in one pass, once the writes asked for are done; empty when the child has none.
    static ChildHistory Read(const User& child);
    // Deleted after the writes asked for before.
    static void Delete(const User& child);
    static std::filesystem::path FileOf(const User& child);

  private:
    static ChildHistory Parse(std::string_view text);
    // On the writer's thread.
    static bool Write(const std::filesystem::path& file, const std::string& lines);
    static void CompactIfFull(const std::filesystem::path& file);
};
