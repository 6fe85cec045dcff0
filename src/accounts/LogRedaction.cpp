/*
 * Removes secrets from text in two passes. Redact first replaces the values of named members if
 * the text is a JSON object or array, then runs WithholdAddresses over the result, so addresses
 * inside other members or in plain text are replaced too.
 */
#include "accounts/LogRedaction.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "host/util/Json.h"

namespace {

void WithholdMembers(nlohmann::json& value, const std::vector<std::string>& members) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool secret = std::find(members.begin(), members.end(), it.key()) != members.end();
            if (secret) {
                // Replaces the whole value, even an object or array, so nothing nested in it
                // remains. Keys must match exactly, including case.
                it.value() = LogRedaction::Withheld;
            } else {
                WithholdMembers(it.value(), members);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) WithholdMembers(element, members);
    }
}

bool IsAddressCharacter(char c) {
    // std::isalnum is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes.
    auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '\'' || byte >= 0x80;
}

}  // namespace

std::string LogRedaction::Redact(const std::string& text, const std::vector<std::string>& members) {
    auto parsed = host::Json::Parse(text);
    if (parsed.is_discarded() || !parsed.is_structured()) return WithholdAddresses(text);
    WithholdMembers(parsed, members);
    // The replace handler substitutes invalid UTF-8; the default one would throw.
    return WithholdAddresses(parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string LogRedaction::WithholdAddresses(const std::string& text) {
    std::string result;
    size_t copied = 0;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        size_t begin = at;
        while (begin > copied && IsAddressCharacter(text[begin - 1])) --begin;
        size_t end = at + 1;
        while (end < text.size() && IsAddressCharacter(text[end])) ++end;
        if (begin == at || end == at + 1) continue;  // a lone "@" is no address
        result.append(text, copied, begin - copied).append(Withheld);
        copied = end;
        at = end - 1;
    }
    return result.append(text, copied, std::string::npos);
}
