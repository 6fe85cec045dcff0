/*
 * Copies one answer into a SubmissionResult by walking down its nesting, from categories to words
 * to phones, with one parse method per level. Each level reads its members through the small typed
 * readers at the end, which give an empty or zero value for what is missing. An array element that
 * is not an object therefore still yields an entry with empty fields, and the lists keep the
 * answer's length and order.
 */
#include "assessment/KYResultParser.h"

#include <cstdlib>

namespace KrelbyLabs {

void KYResultParser::ParseResult(const nlohmann::json& answer, SubmissionResult& result) {
    result.categories.clear();
    for (const auto& item : Array(answer, "results")) result.categories.push_back(ParseCategory(item));
    result.resultId = Text(answer, "result_id");
    // Unlike the other fields, audioUrl keeps its earlier value when the answer has no such
    // member.
    if (answer.contains("url")) result.audioUrl = Text(answer, "url");
    result.metadata = Text(answer, "metadata");
    result.timestamp = Seconds(answer, "timestamp");
    result.success = true;
}

ResultEntry KYResultParser::ParseCategory(const nlohmann::json& item) {
    // The values go in by position, so their order must follow the fields of ResultEntry.
    ResultEntry entry{Text(item, "category"), Number(item, "hypothesis_score"), Text(item, "target_transcription"), {},
                      Text(item, "failure_reason")};
    for (const auto& word : Array(item, "word_breakdown")) entry.wordBreakdown.push_back(ParseWord(word));
    return entry;
}

WordEntry KYResultParser::ParseWord(const nlohmann::json& item) {
    WordEntry entry{DecimalText(item, "quality_score"), Text(item, "word"), Text(item, "target_transcription"), {}};
    for (const auto& phone : Array(item, "phone_breakdown")) entry.phoneBreakdown.push_back(ParsePhone(phone));
    return entry;
}

PhoneEntry KYResultParser::ParsePhone(const nlohmann::json& item) {
    return PhoneEntry{Text(item, "phone"), DecimalText(item, "quality_score")};
}

std::string KYResultParser::Text(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // Other kinds are kept as their JSON text: the number 12 gives "12".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

float KYResultParser::Number(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    // Text is not converted here: "80" gives 0, while DecimalText reads it as 80.
    return it != object.end() && it->is_number() ? it->get<float>() : 0;
}

// A float holds a time in seconds only to minutes, so times are read whole.
int64_t KYResultParser::Seconds(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double seconds = it->get<double>();
    // The bounds keep the cast within int64_t, and NaN fails both comparisons. 12.9 gives 12.
    return seconds > 0 && seconds < 1e15 ? static_cast<int64_t>(seconds) : 0;
}

// Word and phone scores arrive as decimal text; a plain number is taken as well. Anything that does
// not read whole as a number gives 0.
float KYResultParser::DecimalText(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number()) return it->get<float>();
    if (!it->is_string()) return 0;
    const std::string& text = it->get_ref<const std::string&>();
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    // For "0.85x" strtof stops at the x, short of the end, so the result is 0. Empty text needs
    // its own check, since there the start is also the end.
    return !text.empty() && end == text.c_str() + text.size() ? value : 0;
}

const nlohmann::json& KYResultParser::Array(const nlohmann::json& object, const char* key) {
    // Static because a reference to it is returned and must outlive the call.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!object.is_object()) return empty;
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

}  // namespace KrelbyLabs
