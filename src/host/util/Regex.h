#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host {

// PCRE2 regular expression (lookahead and lookbehind supported) over UTF-8 text, with Unicode
// character classes: \s and \S know every Unicode blank, \w and \d every letter and digit. "$" matches
// only at the very end, never before a final line break. Case-insensitive matching never lets an
// ASCII letter of the pattern match a non-ASCII look-alike (the long s for s, the Kelvin sign for k).
class Regex {
  public:
    explicit Regex(std::string_view pattern, bool caseInsensitive = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool IsValid() const;
    const std::string& Error() const;
    bool IsMatch(std::string_view subject) const;  // anywhere in the subject

    // Whether the two texts are equal under Unicode case folding ("Zoë" and "ZOË").
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace host
