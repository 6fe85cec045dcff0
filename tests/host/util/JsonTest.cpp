#include <gtest/gtest.h>

#include <string>

#include "host/util/Json.h"

namespace {

using host::Json;

// `levels` arrays and objects inside each other around `inside`.
std::string Nested(int levels, const std::string& inside = "1") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += i % 2 ? "{\"a\":" : "[";
    text += inside;
    for (int i = levels - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}

// Many shallow values side by side: depth is counted where it is, not summed.
std::string Wide(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? ",[[]]" : "[[]]");
    return text + "]";
}

TEST(JsonTest, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    struct Case {
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {Nested(Json::MaxDepth), true},
        {Nested(Json::MaxDepth + 1), false},
        {Nested(100000), false},
        {Wide(5000), true},
        // Brackets inside strings are text, also after an escaped quote or backslash.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
        {Nested(Json::MaxDepth, "\"\\\\\""), true},
    };
    for (const auto& c : cases) {
        const auto value = Json::Parse(c.text);
        EXPECT_EQ(!value.is_discarded(), c.read) << c.text.substr(0, 80);
        // What is read can be printed, as every log line of an answer does.
        if (c.read) {
            EXPECT_FALSE(value.dump().empty());
        }
    }
}

TEST(JsonTest, TextThatIsNotJsonIsDiscarded) {
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\\x\"", "[1]]"}) {
        EXPECT_TRUE(Json::Parse(text).is_discarded()) << text;
    }
    EXPECT_EQ(Json::Parse(R"({"a":[1,{"b":"c"}]})")["a"][1]["b"], "c");
}

}  // namespace
