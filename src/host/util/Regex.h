#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host {

// PCRE2 regular expression (lookahead and lookbehind supported), UTF-8.
class Regex {
  public:
    explicit Regex(std::string_view pattern, bool caseInsensitive = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool IsValid() const;
    const std::string& Error() const;
    bool IsMatch(std::string_view subject) const;  // anywhere in the subject

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace host
