/*
 * Finds out whether a word's phonic labels can be heard, in order, in a dictionary pronunciation,
 * and words the reason when they cannot. Contradiction first rejects unknown labels, then takes
 * the pronunciations from PronunciationsOf and lets HeardLabels search each of them for the
 * longest run of labels from the first one on. The phone table is shared by the label test and the
 * search, which looks labels up with at() and so relies on that earlier rejection.
 */
#include "LabelCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

using zibbo::services::Pronunciation;

namespace services_test {
namespace {

// The phones each phonic is heard as (CMU phones; one alternative a line). The dictionary is American:
// the short o of dog is AO there as well as AA, the or of ball is AO without R, and the ar of father
// and llama is AA without R.
const std::map<std::string, std::vector<Pronunciation>>& Phones() {
    static const std::map<std::string, std::vector<Pronunciation>> phones = {
        {"s", {{"S"}}},       {"a", {{"AE"}}},
        {"t", {{"T"}}},       {"i", {{"IH"}}},
        {"p", {{"P"}}},       {"n", {{"N"}}},
        {"ck", {{"K"}}},      {"e", {{"EH"}}},
        {"h", {{"HH"}}},      {"r", {{"R"}}},
        {"m", {{"M"}}},       {"d", {{"D"}}},
        {"g", {{"G"}}},       {"o", {{"AA"}, {"AO"}}},
        {"u", {{"AH"}}},      {"l", {{"L"}}},
        {"f", {{"F"}}},       {"b", {{"B"}}},
        {"ai", {{"EY"}}},     {"j", {{"JH"}}},
        {"oa", {{"OW"}}},     {"ie", {{"AY"}}},
        {"ee", {{"IY"}}},     {"or", {{"AO", "R"}, {"AO"}}},
        {"z", {{"Z"}}},       {"w", {{"W"}}},
        {"ng", {{"NG"}}},     {"v", {{"V"}}},
        {"oo", {{"UH"}}},     {"ooo", {{"UW"}}},
        {"y", {{"Y"}}},       {"x", {{"K", "S"}}},
        {"ch", {{"CH"}}},     {"sh", {{"SH"}}},
        {"th", {{"TH"}}},     {"thh", {{"DH"}}},
        {"qu", {{"K", "W"}}}, {"ou", {{"AW"}}},
        {"oi", {{"OY"}}},     {"ue", {{"Y", "UW"}, {"UW"}}},
        {"er", {{"ER"}}},     {"ar", {{"AA", "R"}, {"AA"}}},
    };
    return phones;
}

// A dictionary phone is heard as the expected one: the same phone and, for a vowel (which the
// dictionary marks 0, 1 or 2), stressed. A vowel without a mark counts as unstressed, so a dictionary
// without stress passes no vowel label.
bool Heard(const std::string& phone, const std::string& expected) {
    // The cast keeps the argument in the range isdigit accepts, as a negative char would be
    // undefined behaviour.
    const bool marked = !phone.empty() && std::isdigit(static_cast<unsigned char>(phone.back()));
    const std::string base = marked ? phone.substr(0, phone.size() - 1) : phone;
    // The spaces around each entry make the search match whole phones only, so a fragment such as
    // "A" is not taken for a vowel.
    static const std::string vowels = " AA AE AH AO AW AY EH ER EY IH IY OW OY UH UW ";
    const bool vowel = vowels.find(" " + base + " ") != std::string::npos;
    // For the expected AE, "AE1" and "AE2" pass while "AE0" and a bare "AE" fail; a consonant
    // needs only the same base.
    return base == expected && (!vowel || (marked && phone.back() != '0'));
}

bool HeardAt(const Pronunciation& phones, size_t at, const Pronunciation& expected) {
    // A label of several phones must fit whole: x needs K and S side by side, so a K as the last
    // phone is no match.
    if (at + expected.size() > phones.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!Heard(phones[at + i], expected[i])) return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

}  // namespace

std::string LabelCheck::Contradiction(const std::string& speech, const std::vector<std::string>& labels) const {
    for (const auto& label : labels) {
        if (!Phones().contains(label)) return "\"" + speech + "\" has the unknown label \"" + label + "\"";
    }
    // An empty result means the text could not be looked up, which is reported apart from a label
    // that is not heard.
    const auto pronunciations = PronunciationsOf(speech);
    if (pronunciations.empty()) return "\"" + speech + "\" is not in the pronouncing dictionary";
    size_t heard = 0;
    std::string said;
    for (const auto& phones : pronunciations) {
        // The best single pronunciation counts; labels held by different pronunciations are not
        // added up.
        heard = std::max(heard, HeardLabels(labels, 0, phones, 0));
        said += (said.empty() ? "" : " or ") + Join(phones);
    }
    if (heard == labels.size()) return "";
    // Labels are never skipped, so the count is also the index of the first label that failed. For
    // S AE1 L AH0 D and s a l a d, three are heard and labels[3], the second a, is named as number
    // 4.
    return "\"" + speech + "\" (" + said + ") does not hold its label \"" + labels[heard] + "\" (number " +
           std::to_string(heard + 1) + " of " + Join(labels) + ")";
}

std::vector<Pronunciation> LabelCheck::PronunciationsOf(const std::string& speech) const {
    std::string lower = speech;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Looked up before hyphens become spaces, so an entry listed with its hyphen is still found.
    if (auto whole = dictionary.Find(lower); !whole.empty()) return whole;
    std::replace(lower.begin(), lower.end(), '-', ' ');
    std::istringstream words(lower);
    // One empty pronunciation is the seed that the first word extends; with no seed the loops
    // below would produce nothing.
    std::vector<Pronunciation> joined = {{}};
    for (std::string word; words >> word;) {
        const auto alternatives = dictionary.Find(word);
        // One unknown word makes the whole text unknown, rather than checking labels against part
        // of it.
        if (alternatives.empty()) return {};
        // Every pronunciation so far is paired with every one of the next word: two for the first
        // and three for the second give six.
        std::vector<Pronunciation> longer;
        for (const auto& before : joined) {
            for (const auto& next : alternatives) {
                longer.push_back(before);
                longer.back().insert(longer.back().end(), next.begin(), next.end());
            }
        }
        joined = std::move(longer);
    }
    // Text without words, such as "" or "-", leaves only the empty seed, which is turned into no
    // pronunciation at all.
    return joined.front().empty() ? std::vector<Pronunciation>{} : joined;
}

size_t LabelCheck::HeardLabels(const std::vector<std::string>& labels, size_t label, const Pronunciation& phones,
                               size_t at) {
    if (label == labels.size()) return 0;
    size_t most = 0;
    for (const auto& expected : Phones().at(labels[label])) {
        // Phones may be passed over between labels, so ck and n both hold in K AO1 R N. Later
        // starts are tried because an early match can leave too little for the labels that follow;
        // the search ends once all remaining labels are heard.
        for (size_t start = at; start < phones.size() && most < labels.size() - label; ++start) {
            if (HeardAt(phones, start, expected)) {
                // The next label starts after the phones this one used, so no phone serves two
                // labels.
                most = std::max(most, 1 + HeardLabels(labels, label + 1, phones, start + expected.size()));
            }
        }
    }
    return most;
}

}  // namespace services_test
