#include "content/SpeechAnswer.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "host/util/Json.h"

namespace {

// Reads the plain answer the services send, {"data":[n,n,...]} with whole numbers, in one pass: a
// general JSON value of thousands of numbers costs most of a millisecond. Anything else it leaves to
// the general parser.
class PlainAnswer {
  public:
    explicit PlainAnswer(std::string_view text) : text(text) {}

    bool Read(std::string& bytes) {
        if (!Take("{") || !Take("\"data\"") || !Take(":") || !Take("[")) return false;
        if (!Take("]")) {
            do {
                TakeBytesInARow(bytes);
                if (!TakeByte(bytes)) return false;
            } while (Take(","));
            if (!Take("]")) return false;
        }
        if (!Take("}")) return false;
        SkipSpace();
        return at == text.size();
    }

  private:
    void SkipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    }

    bool Take(std::string_view token) {
        SkipSpace();
        if (!text.substr(at).starts_with(token)) return false;
        at += token.size();
        return true;
    }

    bool Digit() const { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

    // An integer of up to 18 digits (so it fits in 64 bits) without a leading zero, fraction or
    // exponent; its low 8 bits as two's complement.
    bool TakeByte(std::string& bytes) {
        constexpr int maxDigits = 18;
        SkipSpace();
        const bool negative = at < text.size() && text[at] == '-';
        if (negative) ++at;
        if (!Digit()) return false;
        uint64_t value = 0;
        if (text[at] == '0') {
            ++at;
        } else {
            for (int digits = 0; Digit() && digits < maxDigits; ++digits) {
                value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
            }
        }
        // A digit more (a leading zero, a number too long), a fraction or an exponent: the general
        // parser decides.
        if (Digit() || (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E'))) return false;
        bytes.push_back(static_cast<char>((negative ? 0 - value : value) & 0xFF));
        return true;
    }

    // The services write "n,n,...," without spaces, numbers of one to three digits: these are read
    // here, byte by byte, leaving the last number (and anything unusual) to TakeByte.
    void TakeBytesInARow(std::string& bytes) {
        const char* p = text.data() + at;
        const char* const end = text.data() + text.size();
        while (true) {
            const char* digits = p;
            unsigned value = 0;
            while (p < end && p - digits < 3 && *p >= '0' && *p <= '9') value = value * 10 + static_cast<unsigned>(*p++ - '0');
            const size_t count = static_cast<size_t>(p - digits);
            // A leading zero, a fourth digit or no comma after it: the careful step decides.
            if (count == 0 || (count > 1 && *digits == '0') || p >= end || *p != ',') break;
            bytes.push_back(static_cast<char>(value & 0xFF));
            at = static_cast<size_t>(++p - text.data());
        }
    }

    std::string_view text;
    size_t at = 0;
};

std::string GeneralClipBytes(std::string_view body, std::string& problem) {
    auto json = host::Json::Parse(body);
    if (json.is_discarded()) {
        problem = "the answer is not JSON";
        return {};
    }
    auto data = json.is_object() ? json.find("data") : json.end();
    std::string bytes;
    if (json.is_object() && data != json.end() && data->is_array()) {
        bytes.reserve(data->size());
        for (const auto& value : *data) {
            if (value.is_number()) bytes.push_back(static_cast<char>(value.get<int64_t>() & 0xFF));
        }
    }
    return bytes;
}

}  // namespace

std::string SpeechAnswer::ClipBytes(std::string_view body, std::string& problem) {
    std::string bytes;
    // A byte takes two to four characters of the answer.
    bytes.reserve(body.size() / 2);
    if (!PlainAnswer(body).Read(bytes)) bytes = GeneralClipBytes(body, problem);
    if (bytes.empty() && problem.empty()) problem = "the answer holds no audio bytes";
    return bytes;
}
