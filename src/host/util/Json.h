#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace host {

// The one way JSON text from outside is read: a service's answer, a stored record, a packaged file.
// A text that nests arrays and objects deeper than MaxDepth is refused before it is parsed: logging,
// redacting or walking a value recurses once per level, and a hundred thousand levels overflow the
// stack. No document this app reads or writes comes near the limit.
class Json {
  public:
    static constexpr int MaxDepth = 64;

    // The value, or a discarded one (`is_discarded()`, neither object nor array) when the text is not
    // JSON or nests too deep.
    static nlohmann::json Parse(std::string_view text);

    // Whether arrays and objects nest deeper than `maxDepth` anywhere in the text (brackets inside
    // strings do not count).
    static bool NestsDeeperThan(std::string_view text, int maxDepth);
};

}  // namespace host
