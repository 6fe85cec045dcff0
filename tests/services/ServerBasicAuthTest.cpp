/*
 * Pins Base64 coding, the parsing of Basic authorization headers and the comparison of secrets.
 * Malformed input must give no value at all instead of a partly decoded text.
 */
#include <gtest/gtest.h>

#include "common/BasicAuth.h"

using namespace zibbo::services;

namespace {

// The last vector covers bytes above 127 and the slash digit, the others each padding length.
TEST(ServerBasicAuthTest, Base64MatchesTheStandardVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe?", "//4/"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
}

TEST(ServerBasicAuthTest, Base64RejectsMalformedText) {
    // "Zg==Zm9v" is refused although each half is valid alone, because padding may only end the
    // text.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zm9v", "Zm=v"}) {
        EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
}

TEST(ServerBasicAuthTest, ParsesOnlyTheBasicScheme) {
    // dTpw decodes to u:p; blanks around the header value are ignored.
    EXPECT_EQ(ParseBasicAuthorization(" Basic dTpw "), "u:p");
    EXPECT_EQ(ParseBasicAuthorization("Basic dTpw"), "u:p");
    EXPECT_FALSE(ParseBasicAuthorization("Bearer dTpw"));
    EXPECT_FALSE(ParseBasicAuthorization("BasicdTpw"));
    EXPECT_FALSE(ParseBasicAuthorization(""));
}

TEST(ServerBasicAuthTest, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(ConstantTimeEquals("secret", "secret"));
    // The unequal pairs differ in the last letter or in length, so a matching prefix is not
    // enough.
    EXPECT_FALSE(ConstantTimeEquals("secreT", "secret"));
    EXPECT_FALSE(ConstantTimeEquals("secret2", "secret"));
    EXPECT_FALSE(ConstantTimeEquals("secre", "secret"));
    EXPECT_FALSE(ConstantTimeEquals("", "secret"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
}

}  // namespace
