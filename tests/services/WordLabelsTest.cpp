#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "LabelCheck.h"
#include "content/WordLibrary.h"
#include "host/core/Log.h"
#include "scorer/CmuDictionary.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

using services_test::LabelCheck;
using zibbo::services::CmuDictionary;
using zibbo::services::WordLibrary;

namespace {

const CmuDictionary& Dictionary() {
    static const CmuDictionary dictionary = [] {
        CmuDictionary loaded;
        std::string error;
        EXPECT_TRUE(loaded.Load(ZIBBO_STRESSED_DICTIONARY, error)) << error;
        return loaded;
    }();
    return dictionary;
}

std::filesystem::path Resources() {
    return zibbo::testsupport::BuildResourceDir();
}

// Every word of a list whose labels the dictionary contradicts, and why.
std::vector<std::string> Contradictions(const std::filesystem::path& list) {
    host::LogCapture log;
    auto library = WordLibrary::Load(list, Resources() / "pictures");
    EXPECT_FALSE(log.Contains("left out")) << "every word must reach the check: " << log.All();
    std::vector<std::string> found;
    const LabelCheck check(Dictionary());
    for (const auto& word : library.Words()) {
        if (auto why = check.Contradiction(word.tts, word.labels); !why.empty()) found.push_back(why);
    }
    return found;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

TEST(WordLabelsTest, EveryShippedWordCarriesAPhonicOnlyWhereItsSoundIsHeard) {
    const std::vector<std::filesystem::path> lists = {Resources() / "words.tsv", ZIBBO_DEFAULT_WORDS_TSV};
    for (const auto& list : lists) {
        const auto found = Contradictions(list);
        EXPECT_TRUE(found.empty()) << list << ":\n" << Lines(found);
    }
}

// The same check over the whole list, with salad labelled as it used to be (its second a is a schwa).
TEST(WordLabelsTest, TheListCheckFailsOnAPlantedWrongLabel) {
    std::ifstream in(Resources() / "words.tsv");
    std::stringstream shipped;
    shipped << in.rdbuf();
    const std::string planted =
        std::regex_replace(shipped.str(), std::regex("\nsalad\tsalad\t[^\t]*\t"), "\nsalad\tsalad\ts a l a d\t");
    ASSERT_NE(planted, shipped.str());
    zibbo::testsupport::TempDir dir;
    const auto list = std::filesystem::path(dir.Path()) / "words.tsv";
    std::ofstream(list) << planted;

    const auto found = Contradictions(list);
    ASSERT_EQ(found.size(), 1u) << Lines(found);
    EXPECT_EQ(found[0], "\"salad\" (S AE1 L AH0 D) does not hold its label \"a\" (number 4 of s a l a d)");
}

TEST(WordLabelsTest, ALabelMustBeHeardInOrderAsItsOwnPhoneAndAVowelStressed) {
    struct Case {
        std::string speech;
        std::vector<std::string> labels;
        bool agrees;
    };
    const std::vector<Case> cases = {
        {"horse", {"h", "or", "s"}, true},
        {"ball", {"b", "or", "l"}, true},                                               // or without its r
        {"cube", {"ck", "ue", "b"}, true},                                              // ue as y + oo
        {"father christmas", {"f", "ar", "thh", "ck", "r", "i", "s", "m", "s"}, true},  // word by word
        {"spider", {"s", "p", "ie", "d", "er"}, false},                                 // the er is unstressed
        {"lemon", {"l", "e", "m", "o", "n"}, false},                                    // the o is a schwa
        {"rose", {"r", "oa", "s"}, false},                                              // its s is a z
        {"cat", {"ck", "t", "a"}, false},                                               // out of order
        {"sun", {"s", "u", "n", "t"}, false},                                           // a sound it does not have
        {"sun", {"s", "uh", "n"}, false},                                               // no such phonic
        {"zibbo", {"z", "i", "b", "oa"}, false},                                        // not in the dictionary
    };
    const LabelCheck check(Dictionary());
    for (const auto& c : cases) EXPECT_EQ(check.Contradiction(c.speech, c.labels).empty(), c.agrees) << c.speech;
}

// The dictionary the acoustic model ships has no stress marks: against it no vowel label would hold,
// so a check run on the wrong file fails loudly rather than passing everything.
TEST(WordLabelsTest, ADictionaryWithoutStressPassesNoVowelLabel) {
    zibbo::testsupport::TempDir dir;
    const auto path = dir.Path() + "/plain.dict";
    std::ofstream(path) << "corn K AO R N\n";
    CmuDictionary plain;
    std::string error;
    ASSERT_TRUE(plain.Load(path, error)) << error;
    EXPECT_FALSE(LabelCheck(plain).Contradiction("corn", {"ck", "or", "n"}).empty());
    EXPECT_TRUE(LabelCheck(plain).Contradiction("corn", {"ck", "n"}).empty());
}

}  // namespace
