/*
 * Checks how a speech answer, a JSON object whose "data" array holds audio bytes, is turned back
 * into raw bytes. The first test sends each byte value from WriteSpeechAnswer to
 * SpeechAnswer::ClipBytes and also reads the answer with a general JSON parser, so writer and
 * reader can't agree on a private format. The second feeds hand-written bodies to ClipBytes and
 * compares both the bytes and the problem text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/SpeechAnswer.h"
#include "content/SpeechAnswerWriter.h"

namespace {

// Casts each number to char, which keeps its low 8 bits, so the tables can list 255 where a signed
// char would hold -1.
std::string Bytes(const std::vector<int>& values) {
    std::string bytes;
    for (int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

TEST(SpeechAnswerTest, ReadsEveryByteTheServicesWrite) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
    const auto answer = zibbo::services::WriteSpeechAnswer(every);
    const auto json = nlohmann::json::parse(answer);
    std::string fromJson;
    for (const auto& value : json.at("data")) fromJson.push_back(static_cast<char>(value.get<int>()));
    EXPECT_EQ(fromJson, every) << "the services' answer is JSON holding the bytes";
    std::string problem;
    EXPECT_EQ(SpeechAnswer::ClipBytes(answer, problem), every);
    EXPECT_EQ(problem, "");
}

// Answers from another peer may be written any way JSON allows; each element counts by its low 8 bits.
TEST(SpeechAnswerTest, ReadsAnyJsonFormOfTheAnswer) {
    struct Case {
        std::string body;
        std::vector<int> bytes;
        std::string problem;
    };
    const std::string notJson = "the answer is not JSON";
    const std::string noBytes = "the answer holds no audio bytes";
    // Integers wrap to their low 8 bits: 1000 is 3 * 256 + 232 and gives 232, and -3 gives 253.
    // Fractions are cut, so 1.9 gives 1, and elements that aren't numbers are skipped. A syntax
    // error anywhere, even after good elements as in [5,01,6], yields no bytes.
    for (const auto& [body, bytes, problem] : std::vector<Case>{
             {" {\n\t\"data\" : [ 1 ,2,\r\n3 ] } ", {1, 2, 3}, ""},
             {R"({"data":[0,255,256,-1,-256,999999999999999999,-999999999999999999]})", {0, 255, 0, 255, 0, 255, 1}, ""},
             {R"({"data":[255,1000,7,-3,0,12]})", {255, 232, 7, 253, 0, 12}, ""},
             {R"({"data":[9223372036854775807,18446744073709551615]})", {255, 255}, ""},
             {R"({"data":[1.9,2e2,-0]})", {1, 200, 0}, ""},
             {R"({"data":["a",5,null,[6],7]})", {5, 7}, ""},
             {R"({"other":1,"data":[7]})", {7}, ""},
             {R"({"d\u0061ta":[8]})", {8}, ""},
             {R"({"data":[]})", {}, noBytes},
             {R"({"data":"12"})", {}, noBytes},
             {R"([1,2])", {}, noBytes},
             {R"({"data":[01]})", {}, notJson},
             {R"({"data":[5,01,6]})", {}, notJson},
             {R"({"data":[1,]})", {}, notJson},
             {R"({"data":[1]}x)", {}, notJson},
             {R"({"data":[1)", {}, notJson},
             {"", {}, notJson},
         }) {
        std::string found;
        const auto read = SpeechAnswer::ClipBytes(body, found);
        EXPECT_EQ(read, Bytes(bytes)) << body;
        EXPECT_EQ(found, problem) << body;
    }
}

}  // namespace
