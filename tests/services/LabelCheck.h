#pragma once

#include <string>
#include <vector>

#include "scorer/CmuDictionary.h"

namespace services_test {

// Checks a word's phonic labels against a pronouncing dictionary with stress marks: every label must
// be heard, in the order given, as its own phones, and a vowel label only where the vowel is stressed
// (a schwa carries no phonic).
class LabelCheck {
  public:
    explicit LabelCheck(const zibbo::services::CmuDictionary& dictionary) : dictionary(dictionary) {}

    // Empty when some pronunciation of the speech text holds every label; otherwise why not.
    std::string Contradiction(const std::string& speech, const std::vector<std::string>& labels) const;

  private:
    // The dictionary's pronunciations of the whole text, else of its words (split at spaces and
    // hyphens) one after the other.
    std::vector<zibbo::services::Pronunciation> PronunciationsOf(const std::string& speech) const;
    // How many labels, from `label` on, are heard in order from phone `at` on (the most over all ways).
    static size_t HeardLabels(const std::vector<std::string>& labels, size_t label,
                              const zibbo::services::Pronunciation& phones, size_t at);

    const zibbo::services::CmuDictionary& dictionary;
};

}  // namespace services_test
