#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"

namespace KrelbyLabs {

// The persisted upload queue. "KYQueue" holds the queue's JSON text: an array with one object per
// entry, in queue order; user tokens are never part of it, and clip paths are stored relative to the
// data folder (Paths::StoredAddress), so a copied or moved folder keeps its waiting recordings. Rewriting that whole text on every
// change costs more the longer the queue, so each change is committed as one small journal record
// under "KYQueue.1", "KYQueue.2", ... (an added entry, or the id of a removed one) and the journal
// is folded into "KYQueue" now and then. A restore reads both.
class KYQueueStore {
  public:
    static constexpr const char* Key = "KYQueue";
    // The last upload id given out, so ids stay unique across runs.
    static constexpr const char* LastIdKey = "KYQueueLastId";

    // What a restore finds: the elements in queue order, and how many stored texts could not be read.
    struct Stored {
        nlohmann::json entries = nlohmann::json::array();
        size_t unreadable = 0;
    };

    static nlohmann::json ToJson(const QueueEntry& entry);
    // Empty optional when the value is not an object with a path; other members of the wrong kind
    // read as absent.
    static std::optional<QueueEntry> FromJson(const nlohmann::json& item);
    // The stored text of one entry.
    static std::string ToText(const QueueEntry& entry);
    // Writes `entries` as the whole stored queue and commits (an earlier run's shape, no journal).
    static void Save(const nlohmann::json& entries);

    // "KYQueue" with its journal applied; empty optional when nothing is stored.
    std::optional<Stored> Load();
    // Each commits a journal record at once.
    void Added(const std::string& entryText, int32_t lastId);
    void Removed(int32_t uploadId);
    // The whole queue under "KYQueue" and the journal dropped, in one commit.
    void Fold(const std::vector<const std::string*>& entryTexts);
    size_t JournalLength() const { return journalLength; }

  private:
    static std::string RecordKey(size_t number);
    static void Apply(const nlohmann::json& record, nlohmann::json& entries);
    void Append(const std::string& record);

    size_t journalLength = 0;
};

}  // namespace KrelbyLabs
