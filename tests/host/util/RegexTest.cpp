/*
 * Pins down how patterns are compiled and matched on UTF-8 text: a match may start anywhere, case
 * counts unless the second argument is true, and classes such as \S and \w know letters and blanks
 * beyond ASCII. A bad pattern or bad text gives a plain false, with the reason for a bad pattern
 * kept in Error().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/util/Regex.h"

namespace {

using host::Regex;

// The sign-in form's e-mail pattern, which needs lookahead and lookbehind.
const char* const emailPattern =
    R"(^(?!\.)(?:[a-z0-9!#$%&'*+-\/=?^_`{|}~]\.?(?!\.))*(?<!\.)@(?:(?:[a-z0-9][a-z0-9-]*)\.)+[a-z]{2,}$)";

TEST(RegexTest, EmailPatternWithLookbehind) {
    Regex email(emailPattern, true);
    ASSERT_TRUE(email.IsValid()) << email.Error();
    struct Case {
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"parent@example.org", true},   {"Parent.Name@Example.CO.uk", true}, {"a,b-c@mail.example.com", true},
        {".parent@example.org", false}, {"parent.@example.org", false},      {"par..ent@example.org", false},
        {"parent@example", false},      {"parent@example.o", false},         {"parent example@x.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(email.IsMatch(c.text), c.matches) << c.text;
}

TEST(RegexTest, MatchesAnywhereAndHonoursCase) {
    EXPECT_TRUE(Regex(R"(\S+)").IsMatch("   x  "));
    EXPECT_FALSE(Regex(R"(\S+)").IsMatch(" \t "));
    EXPECT_FALSE(Regex("^[a-z]+$").IsMatch("ABC"));
    EXPECT_TRUE(Regex("^[a-z]+$", true).IsMatch("ABC"));
}

TEST(RegexTest, UnicodeBlanksLookAlikesAndTheEnd) {
    struct Case {
        const char* pattern;
        bool caseInsensitive;
        std::string text;
        bool matches;
    };
    // The literal before "am" is split because a hex escape swallows each hex digit after it, and
    // a is one.
    const std::vector<Case> cases = {
        {R"(\S)", false, "\xC2\xA0\xE3\x80\x80\xE2\x80\x89", false},  // no-break, ideographic, thin space
        {R"(\S)", false, "\xC3\xA9", true},
        {R"(^\w+$)", false, "Zo\xC3\xAB", true},
        {"^[a-z]+$", true, "SAM", true},
        {"^[a-z]+$", true, "\xC5\xBF" "am", false},     // the long s is not an s
        {"^[a-z]+$", true, "\xE2\x84\xAA" "im", false},  // nor the Kelvin sign a k
        {R"(^\w+$)", true, "\xC5\xBF" "am", true},       // but both are still letters
        {R"(^\S$)", true, "\xE2\x84\xAA", true},
        {"^a$", false, "a\n", false},
        {"^a$", false, "a", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Regex(c.pattern, c.caseInsensitive).IsMatch(c.text), c.matches) << c.pattern << " on " << c.text;
    }
}

TEST(RegexTest, EqualityIgnoringCaseFoldsBeyondAscii) {
    EXPECT_TRUE(Regex::EqualsIgnoringCase("Anna", "aNNA"));
    EXPECT_TRUE(Regex::EqualsIgnoringCase("Zo\xC3\xAB", "ZO\xC3\x8B"));
    EXPECT_FALSE(Regex::EqualsIgnoringCase("Anna", "Ann"));
    EXPECT_FALSE(Regex::EqualsIgnoringCase("Ann", "Anna"));
    // Read as a pattern, the dot would match the b and make these equal.
    EXPECT_FALSE(Regex::EqualsIgnoringCase("a.c", "abc")) << "the text is taken literally";
}

TEST(RegexTest, WorksOnCodePoints) {
    EXPECT_TRUE(Regex("^Zo.$").IsMatch("Zoë"));
    EXPECT_FALSE(Regex("^Zo.$").IsMatch("Zo\xff"));  // not UTF-8: no match rather than a fault
}

TEST(RegexTest, InvalidPatternReportsItsError) {
    // In turn: a group left open, a repeat whose minimum exceeds its maximum, and a character
    // range running backwards.
    for (const char* pattern : {"(unclosed", "a{2,1}", "[z-a]"}) {
        Regex regex(pattern);
        EXPECT_FALSE(regex.IsValid()) << pattern;
        EXPECT_FALSE(regex.Error().empty()) << pattern;
        EXPECT_FALSE(regex.IsMatch("anything"));
    }
    EXPECT_NE(Regex("(unclosed").Error().find("missing closing parenthesis"), std::string::npos);
}

TEST(RegexTest, MovedRegexKeepsWorking) {
    Regex first("b+");
    Regex second = std::move(first);
    EXPECT_TRUE(second.IsMatch("abbc"));
}

}  // namespace
