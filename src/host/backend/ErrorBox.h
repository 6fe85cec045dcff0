#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// A box on the desktop for a fault that stops the app before (or instead of) its window, so a
// family that started it from the menu sees why. It needs no window of ours, only a display.
class ErrorBox {
  public:
    // The longest line of a box: the desktop's own box does not wrap, and a long message ran
    // wider than the screen.
    static constexpr size_t LineCharacters = 72;

    // False when no box could be shown (no display).
    static bool Show(const std::string& title, const std::string& message);
    // `text` with its lines broken between words so none holds more than `characters` characters
    // (a single longer word keeps its own line); paragraphs stay as they were.
    static std::string Wrapped(std::string_view text, size_t characters = LineCharacters);
};

}  // namespace host
