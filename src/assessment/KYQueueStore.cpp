#include "assessment/KYQueueStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool IsTrue(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

}  // namespace

nlohmann::json KYQueueStore::ToJson(const QueueEntry& entry) {
    return {{"uploadId", std::to_string(entry.uploadId)},
            {"path", entry.path},
            {"type", std::to_string(static_cast<int32_t>(entry.type))},
            {"username", entry.userName},
            {"metadata", entry.metadata.value_or("")},
            {"delete", entry.deleteFileAfterUpload ? "True" : "False"},
            {"subjects", entry.subjects}};
}

std::optional<QueueEntry> KYQueueStore::FromJson(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    QueueEntry entry;
    entry.uploadId = IntOf(item, "uploadId");
    entry.type = static_cast<SampleType>(IntOf(item, "type"));
    entry.path = TextOf(item, "path");
    entry.userName = TextOf(item, "username");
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
    return ToJson(entry).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void KYQueueStore::Save(const nlohmann::json& entries) {
    host::Prefs::SetString(Key, entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    host::Prefs::Save();
}

void KYQueueStore::Save(const std::vector<const std::string*>& entryTexts) {
    std::string text = "[";
    for (size_t i = 0; i < entryTexts.size(); ++i) {
        if (i > 0) text += ',';
        text += *entryTexts[i];
    }
    text += ']';
    host::Prefs::SetString(Key, text);
    host::Prefs::Save();
}

std::optional<std::string> KYQueueStore::Load() {
    if (!host::Prefs::HasKey(Key)) return std::nullopt;
    return host::Prefs::GetString(Key);
}

}  // namespace KrelbyLabs
