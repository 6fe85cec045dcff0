/*
 * Checks how Log treats text on its way to a sink: unprintable bytes are escaped, oversized lines
 * are cut with their full size noted, and stderr output is indented after a line break. LogCapture
 * collects the lines written while it is in scope; the stderr test swaps the file descriptor
 * instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/core/Log.h"

using host::Log;
using host::LogCapture;

namespace {

struct PrintableCase {
    const char* what;
    std::string line;
    std::string expected;
};

TEST(LogTest, LinesReachEverySinkPrintable) {
    // The NUL case passes its length of 5, or the string would end at the NUL. The C1 literal is
    // split so that the digits after it are not read as part of the hex escape.
    const PrintableCase cases[] = {
        {"plain text", "Recorder: Starting recording", "Recorder: Starting recording"},
        {"line breaks and tabs stay", "configuration - \n\tnext", "configuration - \n\tnext"},
        {"terminal escape", "body \x1b[2J\x1b]0;owned\x07", "body \\x1B[2J\\x1B]0;owned\\x07"},
        {"carriage return and NUL", std::string("a\rb\0c", 5), "a\\x0Db\\x00c"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"C1 control (CSI)", "a\xc2\x9b" "31m", "a\\xC2\\x9B31m"},
        {"letters beyond ASCII stay", "Zoë ſam 日本", "Zoë ſam 日本"},
        {"bytes that are not UTF-8", "a\xff\xc3", "a\\xFF\\xC3"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Log::Info(c.line);
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Lines()[0].text, c.expected) << c.what;
    }
}

TEST(LogTest, HugeLinesAreCutAtACharacterWithTheirSize) {
    LogCapture log;
    // A two-byte letter across the cut must not be split into bytes that are not UTF-8.
    std::string line = std::string(Log::MaxLineBytes - 1, 'x') + "é" + std::string(10 * 1024 * 1024, 'y');
    Log::Warning(line);
    const std::string text = log.Lines().at(0).text;
    // The letter's first byte would be the last to fit and its second would not, so both go,
    // leaving one byte less than the maximum.
    EXPECT_EQ(text, std::string(Log::MaxLineBytes - 1, 'x') + "... (" + std::to_string(line.size()) + " bytes)");
}

TEST(LogTest, ExcerptKeepsTheStartOfALargeBody) {
    EXPECT_EQ(Log::Excerpt("short"), "short");
    std::string body(5000, 'b');
    EXPECT_EQ(Log::Excerpt(body), std::string(Log::MaxExcerptBytes, 'b') + "... (5000 bytes)");
}

// What stderr shows: text after a line break is indented, so it cannot pass for a line of its own.
TEST(LogTest, StderrIndentsWhatFollowsALineBreak) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Flushes earlier output to the real stderr, so that it does not end up in the file.
    std::fflush(stderr);
    int saved = dup(fileno(stderr));
    dup2(fileno(file), fileno(stderr));
    Log::Info("answer: \n[error] forged line");
    // Must come before stderr is restored, or buffered text would miss the file.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);

    std::rewind(file);
    char buffer[256] = {};
    size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, read), "[info] answer: \n  [error] forged line\n");
}

}  // namespace
