#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/Color.h"

namespace host {

// A piece of label text with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the label's own colour
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The label markup: <b>, <i> and <color=#RRGGBB[AA]|name>, nestable. A tag that is not one of
// these, or a closing tag without its opening tag, is ordinary text, as labels show it.
class Markup {
  public:
    static std::vector<TextRun> Parse(std::string_view text);
    // The text a reader sees (tags removed).
    static std::string Strip(std::string_view text);
};

}  // namespace host
