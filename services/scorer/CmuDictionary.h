#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scorer/Pronunciation.h"

namespace zibbo::services {

// The pronouncing dictionary that ships with the acoustic model, held as its raw text with a sorted
// index so every decoder thread can share one copy.
class CmuDictionary {
  public:
    // False (and a message) when the file cannot be read or holds no entries.
    bool Load(const std::string& path, std::string& error);
    // Every pronunciation of a lower-case word; empty when the word is not listed.
    std::vector<Pronunciation> Find(std::string_view word) const;

  private:
    struct Entry {
        std::string_view word;  // without the "(2)" suffix of alternates
        std::string_view phones;
    };

    std::string text;
    std::vector<Entry> entries;
};

}  // namespace zibbo::services
