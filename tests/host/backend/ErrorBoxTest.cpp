#include "host/backend/ErrorBox.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/ui/Utf8.h"

namespace {

struct WrapCase {
    std::string text;
    std::string wrapped;
};

class ErrorBoxWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ErrorBoxWrap, BreaksBetweenWords) {
    EXPECT_EQ(host::ErrorBox::Wrapped(GetParam().text, 12), GetParam().wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorBoxWrap,
    ::testing::Values(WrapCase{"short", "short"}, WrapCase{"", ""},
                      WrapCase{"the data folder cannot be written", "the data\nfolder\ncannot be\nwritten"},
                      // Letters beyond ASCII count once each, so a line of them is no shorter.
                      WrapCase{"Zoë und José spielen", "Zoë und José\nspielen"},
                      WrapCase{"/home/parent/.local/share/zibbo is full", "/home/parent/.local/share/zibbo\nis full"},
                      WrapCase{"one\n\ntwo paragraphs here", "one\n\ntwo\nparagraphs\nhere"}));

// The message that ran wider than a 1280-pixel screen: every line of it now fits the box.
TEST(ErrorBox, TheDataFolderMessageFitsItsLines) {
    const std::string message =
        "Zibbo cannot save in its data folder /home/parent/.local/share/zibbo, so a child's progress and "
        "recordings would be lost. Make the folder writable, or choose another one with --data.";
    std::istringstream lines(host::ErrorBox::Wrapped(message));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(host::Utf8::Count(line), host::ErrorBox::LineCharacters) << line;
    }
    EXPECT_GE(count, 3);
}

}  // namespace
