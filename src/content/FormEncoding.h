#pragma once

#include <string>

// Form-value encoding for query strings: UTF-8 bytes, unreserved characters kept, a space as "+",
// every other byte as %XX.
class FormEncoding {
  public:
    static std::string Encode(const std::string& text);
};
