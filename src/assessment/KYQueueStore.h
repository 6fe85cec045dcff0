#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"

namespace KrelbyLabs {

// The persisted form of the upload queue under the preference key "KYQueue": a JSON array with one
// object per entry, in queue order. User tokens are never part of it.
class KYQueueStore {
  public:
    static constexpr const char* Key = "KYQueue";

    static nlohmann::json ToJson(const QueueEntry& entry);
    // Empty optional when the value is not an object; members of the wrong kind read as absent.
    static std::optional<QueueEntry> FromJson(const nlohmann::json& item);

    // The stored text of one entry.
    static std::string ToText(const QueueEntry& entry);
    // Writes the array text and commits the preference store at once.
    static void Save(const nlohmann::json& entries);
    // The same for entries already turned into text with ToText, so a save does not rebuild them.
    static void Save(const std::vector<const std::string*>& entryTexts);
    // The stored text, or empty optional when there is none.
    static std::optional<std::string> Load();
};

}  // namespace KrelbyLabs
