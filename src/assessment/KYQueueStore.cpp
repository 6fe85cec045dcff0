/*
 * Turns queue entries into JSON and back, and keeps them in the preference store as one base array
 * with numbered change records beside it. Added and Removed append a record, Fold writes the array
 * anew and drops the records, and Load replays the records over the array. All of them share
 * journalLength, which Load sets to the number of records found, so Load must run before the first
 * change or Append would start again at record 1 and overwrite it.
 */
#include "assessment/KYQueueStore.h"

#include <charconv>

#include "host/core/Utf8.h"
#include "host/util/Json.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"

namespace KrelbyLabs {
namespace {

std::string TextOf(const nlohmann::json& item, const char* key) {
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Decimal text (as written) or a plain number.
int32_t IntOf(const nlohmann::json& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end()) return 0;
    if (it->is_number_integer()) return it->get<int32_t>();
    if (!it->is_string()) return 0;
    const auto& text = it->get_ref<const std::string&>();
    // from_chars leaves this 0 when the text does not start with a number or the number overflows.
    // It stops at the first other character, so "12x" gives 12.
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool IsTrue(const std::string& text) {
    return host::AsciiLower(text) == "true";
}

}  // namespace

nlohmann::json KYQueueStore::ToJson(const QueueEntry& entry) {
    return {{"uploadId", std::to_string(entry.uploadId)},
            {"path", host::Paths::StoredAddress(entry.path)},
            {"type", std::to_string(static_cast<int32_t>(entry.type))},
            {"username", entry.userName},
            {"metadata", entry.metadata.value_or("")},
            {"delete", entry.deleteFileAfterUpload ? "True" : "False"},
            {"subjects", entry.subjects}};
}

std::optional<QueueEntry> KYQueueStore::FromJson(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    QueueEntry entry;
    entry.path = host::Paths::AddressFromStored(TextOf(item, "path"));
    if (entry.path.empty()) return std::nullopt;
    entry.uploadId = IntOf(item, "uploadId");
    entry.type = static_cast<SampleType>(IntOf(item, "type"));
    entry.userName = TextOf(item, "username");
    // ToJson writes absent metadata as "", so empty text is read back as absent.
    if (auto metadata = TextOf(item, "metadata"); !metadata.empty()) entry.metadata = metadata;
    if (auto it = item.find("subjects"); it != item.end() && it->is_array()) {
        for (const auto& subject : *it) {
            if (subject.is_string()) entry.subjects.push_back(subject.get<std::string>());
        }
    }
    entry.deleteFileAfterUpload = IsTrue(TextOf(item, "delete"));
    return entry;
}

std::string KYQueueStore::ToText(const QueueEntry& entry) {
    // With its default handler dump throws on invalid UTF-8; replace puts U+FFFD there instead, so
    // a badly encoded name cannot stop the commit.
    return ToJson(entry).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void KYQueueStore::Save(const nlohmann::json& entries) {
    host::Prefs::SetString(Key, entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    host::Prefs::Save();
}

std::optional<KYQueueStore::Stored> KYQueueStore::Load() {
    Stored stored;
    bool found = host::Prefs::HasKey(Key);
    if (found) {
        auto entries = host::Json::Parse(host::Prefs::GetString(Key));
        if (entries.is_array()) {
            stored.entries = std::move(entries);
        } else {
            // The replay still goes on over an empty array, so entries added by later records come
            // back.
            ++stored.unreadable;
        }
    }
    // Records are written one after the other, so the journal ends at the first number not stored.
    for (journalLength = 0; host::Prefs::HasKey(RecordKey(journalLength + 1)); ++journalLength) {
        found = true;
        auto record = host::Json::Parse(host::Prefs::GetString(RecordKey(journalLength + 1)));
        if (record.is_object()) {
            Apply(record, stored.entries);
        } else {
            // The record is skipped but still counted in journalLength, so the next Append does
            // not reuse its number.
            ++stored.unreadable;
        }
    }
    if (!found) return std::nullopt;
    return stored;
}

void KYQueueStore::Apply(const nlohmann::json& record, nlohmann::json& entries) {
    if (auto added = record.find("add"); added != record.end()) {
        entries.push_back(*added);
    } else if (auto removed = record.find("remove"); removed != record.end()) {
        for (auto it = entries.begin(); it != entries.end();) {
            // JSON values compare by kind as well as content: ToJson stores id 7 as "7" and
            // Removed writes "7", so both sides are strings.
            bool same = it->is_object() && it->contains("uploadId") && (*it)["uploadId"] == *removed;
            it = same ? entries.erase(it) : it + 1;
        }
    }
}

void KYQueueStore::Added(const std::string& entryText, int32_t lastId) {
    // Set before Append, whose Save then commits the id together with the record.
    host::Prefs::SetInt(LastIdKey, lastId);
    Append("{\"add\":" + entryText + "}");
}

void KYQueueStore::Removed(int32_t uploadId) {
    Append("{\"remove\":\"" + std::to_string(uploadId) + "\"}");
}

void KYQueueStore::Append(const std::string& record) {
    host::Prefs::SetString(RecordKey(++journalLength), record);
    host::Prefs::Save();
}

void KYQueueStore::Fold(const std::vector<const std::string*>& entryTexts) {
    std::string text = "[";
    for (size_t i = 0; i < entryTexts.size(); ++i) {
        if (i > 0) text += ',';
        text += *entryTexts[i];
    }
    text += ']';
    host::Prefs::SetString(Key, text);
    // Deleted from the highest number down, which leaves journalLength at 0 and the next record at
    // 1. The deletions share one Save with the new array, because old records replayed over it
    // would add their entries a second time.
    for (; journalLength > 0; --journalLength) host::Prefs::DeleteKey(RecordKey(journalLength));
    host::Prefs::Save();
}

std::string KYQueueStore::RecordKey(size_t number) {
    return std::string(Key) + "." + std::to_string(number);
}

}  // namespace KrelbyLabs
