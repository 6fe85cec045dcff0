#include "host/util/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace host {
namespace {

// An empty string_view may carry a null pointer, which PCRE2 refuses even for length 0.
PCRE2_SPTR Units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : "");
}

}  // namespace

struct Regex::Impl {
    pcre2_code* code = nullptr;
    std::string error;

    ~Impl() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern, bool caseInsensitive) : impl(std::make_unique<Impl>()) {
    uint32_t options = PCRE2_UTF | (caseInsensitive ? PCRE2_CASELESS : 0);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    impl->code = pcre2_compile(Units(pattern), pattern.size(), options, &errorCode, &errorOffset, nullptr);
    if (impl->code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof(message));
        impl->error = reinterpret_cast<const char*>(message) + std::string(" at offset ") + std::to_string(errorOffset);
    }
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
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(impl->code, nullptr);
    if (match == nullptr) return false;
    // Text that is not UTF-8 gives a negative code, which counts as no match.
    int result = pcre2_match(impl->code, Units(subject), subject.size(), 0, 0, match, nullptr);
    pcre2_match_data_free(match);
    return result >= 0;
}

}  // namespace host
