#include "host/util/Regex.h"

#include <array>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace host {
namespace {

// An empty string_view may carry a null pointer, which PCRE2 refuses even for length 0.
PCRE2_SPTR Units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : "");
}

// The only non-ASCII characters whose case partner is an ASCII letter: the long s (U+017F) and the
// Kelvin sign (U+212A). This PCRE2 has no option to keep them apart from s and k, so before a
// case-insensitive match each is swapped for a letter of the same kind without an ASCII partner
// (U+0180 and the Angstrom sign U+212B): classes such as \w and \S still see a letter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> asciiLookAlikes = {{
    {"\xC5\xBF", "\xC6\x80"},
    {"\xE2\x84\xAA", "\xE2\x84\xAB"},
}};

std::string WithoutAsciiLookAlikes(std::string_view subject) {
    std::string text(subject);
    for (const auto& [lookAlike, standIn] : asciiLookAlikes) {
        for (size_t at = text.find(lookAlike); at != std::string::npos; at = text.find(lookAlike, at)) {
            text.replace(at, lookAlike.size(), standIn);
        }
    }
    return text;
}

pcre2_code* Compile(std::string_view pattern, uint32_t options, std::string* error) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(Units(pattern), pattern.size(), options, &errorCode, &errorOffset, nullptr);
    if (code == nullptr && error != nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof(message));
        *error = reinterpret_cast<const char*>(message) + std::string(" at offset ") + std::to_string(errorOffset);
    }
    return code;
}

// Text that is not UTF-8 gives a negative code, which counts as no match.
bool Matches(const pcre2_code* code, std::string_view subject) {
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    if (match == nullptr) return false;
    int result = pcre2_match(code, Units(subject), subject.size(), 0, 0, match, nullptr);
    pcre2_match_data_free(match);
    return result >= 0;
}

}  // namespace

struct Regex::Impl {
    pcre2_code* code = nullptr;
    bool caseInsensitive = false;
    std::string error;

    ~Impl() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern, bool caseInsensitive) : impl(std::make_unique<Impl>()) {
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | (caseInsensitive ? PCRE2_CASELESS : 0);
    impl->caseInsensitive = caseInsensitive;
    impl->code = Compile(pattern, options, &impl->error);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::IsValid() const {
    return impl && impl->code != nullptr;
}

const std::string& Regex::Error() const {
    static const std::string movedFrom = "moved-from regular expression";
    return impl ? impl->error : movedFrom;
}

bool Regex::IsMatch(std::string_view subject) const {
    if (!IsValid()) return false;
    if (!impl->caseInsensitive) return Matches(impl->code, subject);
    return Matches(impl->code, WithoutAsciiLookAlikes(subject));
}

bool Regex::EqualsIgnoringCase(std::string_view a, std::string_view b) {
    uint32_t options = PCRE2_LITERAL | PCRE2_UTF | PCRE2_CASELESS | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    pcre2_code* code = Compile(a, options, nullptr);
    if (code == nullptr) return a == b;
    bool equal = Matches(code, b);
    pcre2_code_free(code);
    return equal;
}

}  // namespace host
