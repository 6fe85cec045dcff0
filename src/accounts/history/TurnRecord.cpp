/*
 * Converts history records to checksummed text lines and back. Encode joins the output of Fields
 * with its checksum; Decode verifies the checksum before Split and FromFields look at the content.
 * Fields and FromFields must agree on kind letters, field order and field counts, and both they
 * and the checksum have to stay as they are for existing journals to remain readable.
 */
#include "accounts/history/TurnRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Counted in bytes. It also applies to keys, so a longer key would come back from the journal
// changed; those made by KeyOf have 16.
constexpr size_t kLongestText = 64;
constexpr char kSeparator = '\t';

template <typename... T>
struct Overloaded : T... {
    using T::operator()...;
};
// Spelled out for clang 14 (the fuzz build), which does not deduce an aggregate's arguments itself.
template <typename... T>
Overloaded(T...) -> Overloaded<T...>;

// Empty fields are kept, so an unscored turn still has its full count, and even an empty line
// gives one field. The views point into the line and must not outlive it.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find(kSeparator, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12x", " 12" and values too large for long long are
    // refused.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::chrono::sys_seconds> Time(std::string_view text) {
    const auto seconds = Number(text);
    if (!seconds || *seconds < 0) return std::nullopt;
    return std::chrono::sys_seconds{std::chrono::seconds{*seconds}};
}

std::optional<int> Score(std::string_view text) {
    const auto score = Number(text);
    if (!score || *score < 0 || *score > 100) return std::nullopt;
    return static_cast<int>(*score);
}

std::string TimeText(std::chrono::sys_seconds time) {
    return std::to_string(time.time_since_epoch().count());
}

uint64_t Fnv1a(std::string_view text, uint64_t basis, uint64_t prime) {
    uint64_t hash = basis;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * prime;
    return hash;
}

std::string Hex(uint64_t value, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::string TurnRecord::Encode(const Value& record) {
    const std::string fields = Fields(record);
    return fields + kSeparator + Checksum(fields) + "\n";
}

std::string TurnRecord::Fields(const Value& record) {
    const std::string tab(1, kSeparator);
    return std::visit(
        Overloaded{
            [&](const ScoredTurn& turn) {
                // Nine fields, for example T, 1700000000, sh, ship, 87, 1, the key, d, 0. An empty
                // score means still waiting, which differs from 0. Scores are clamped because
                // FromFields refuses a line with one outside 0 to 100.
                return "T" + tab + TimeText(turn.time) + tab + Clean(turn.phonic) + tab + Clean(turn.word) + tab +
                       (turn.score ? std::to_string(std::clamp(*turn.score, 0, 100)) : "") + tab +
                       (turn.firstTry ? "1" : "0") + tab + Clean(turn.key) + tab + (turn.fromService ? "s" : "d") + tab +
                       std::to_string(turn.score ? 0 : turn.upload);
            },
            [&](const LateScore& late) {
                return "S" + tab + TimeText(late.time) + tab + Clean(late.key) + tab +
                       std::to_string(std::clamp(late.score, 0, 100));
            },
            [&](const SetCompletion& done) {
                // The set's number is stored, so renumbering SetId would change the meaning of
                // existing lines.
                return "C" + tab + TimeText(done.time) + tab + std::to_string(static_cast<int>(done.set));
            },
            [&](const ServiceMark& mark) { return "M" + tab + TimeText(mark.time); },
        },
        record);
}

std::optional<TurnRecord::Value> TurnRecord::Decode(std::string_view line) {
    const size_t last = line.rfind(kSeparator);
    if (last == std::string_view::npos || line.substr(last + 1) != Checksum(line.substr(0, last))) return std::nullopt;
    return FromFields(Split(line.substr(0, last)));
}

std::optional<TurnRecord::Value> TurnRecord::FromFields(const std::vector<std::string_view>& f) {
    const auto time = f.size() > 1 ? Time(f[1]) : std::nullopt;
    if (!time) return std::nullopt;
    // An upload id beyond int32_t is refused here, before the cast below could alter it.
    if (f[0] == "T" && f.size() == 9 && (f[4].empty() || Score(f[4])) && Number(f[8]) &&
        *Number(f[8]) >= 0 && *Number(f[8]) <= INT32_MAX) {
        const std::optional<int> score = f[4].empty() ? std::nullopt : Score(f[4]);
        const auto upload = static_cast<int32_t>(*Number(f[8]));
        return ScoredTurn{*time, std::string(f[2]), std::string(f[3]), score, f[5] == "1", std::string(f[6]),
                          f[7] == "s", upload};
    }
    if (f[0] == "S" && f.size() == 4 && Score(f[3])) return LateScore{*time, std::string(f[2]), *Score(f[3])};
    if (f[0] == "C" && f.size() == 3) {
        const auto set = Number(f[2]);
        if (set && *set > 0 && *set <= static_cast<int>(SetId::All)) return SetCompletion{*time, static_cast<SetId>(*set)};
    }
    if (f[0] == "M" && f.size() == 2) return ServiceMark{*time};
    return std::nullopt;
}

std::string TurnRecord::Clean(std::string_view text) {
    // If byte 64 lies inside a character, the cut moves back to its start: a three-byte character
    // at bytes 63 to 65 is dropped whole and 63 bytes remain.
    size_t cut = std::min(text.size(), kLongestText);
    // Cut between characters, never inside one.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string clean(text.substr(0, cut));
    // The cast matters: where char is signed, the bytes of non-ASCII letters are negative and
    // would be blanked too.
    std::replace_if(clean.begin(), clean.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return clean;
}

std::string TurnRecord::Checksum(std::string_view text) {
    // Masking once at the end gives the same result as 32-bit arithmetic throughout, since the low
    // half of a product depends only on the low halves of its factors.
    return Hex(Fnv1a(text, 2166136261u, 16777619u) & 0xffffffffu, 8);
}

std::string TurnRecord::KeyOf(std::string_view name) {
    return Hex(Fnv1a(name, 14695981039346656037ull, 1099511628211ull), 16);
}

// 87.9 gives 87, 100.4 gives 100 and -3 gives 0. NaN and infinities give 0, and clamping comes
// before the cast, which is undefined for values int cannot hold.
int TurnRecord::WholeScore(float score) {
    if (!std::isfinite(score)) return 0;
    return static_cast<int>(std::clamp(std::trunc(score), 0.0f, 100.0f));
}
