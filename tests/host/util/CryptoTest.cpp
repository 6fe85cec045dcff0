/*
 * Checks MD5 and Base64 against published vectors, then Base64 alone on raw bytes and on malformed
 * text. One table serves both algorithms, and its algorithm field decides how the expected text is
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/util/Crypto.h"

namespace {

using namespace host;

enum class Algorithm { Md5, Base64 };

struct Vector {
    Algorithm algorithm;
    std::string input;
    std::string expected;  // MD5 as upper-case hex
};

// Test suites of RFC 1321 (MD5) and RFC 4648 (Base64).
const Vector vectors[] = {
    {Algorithm::Md5, "", "D41D8CD98F00B204E9800998ECF8427E"},
    {Algorithm::Md5, "a", "0CC175B9C0F1B6A831C399E269772661"},
    {Algorithm::Md5, "abc", "900150983CD24FB0D6963F7D28E17F72"},
    {Algorithm::Md5, "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {Algorithm::Md5, "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {Algorithm::Md5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {Algorithm::Md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    {Algorithm::Base64, "", ""},
    {Algorithm::Base64, "f", "Zg=="},
    {Algorithm::Base64, "fo", "Zm8="},
    {Algorithm::Base64, "foo", "Zm9v"},
    {Algorithm::Base64, "foob", "Zm9vYg=="},
    {Algorithm::Base64, "fooba", "Zm9vYmE="},
    {Algorithm::Base64, "foobar", "Zm9vYmFy"},
};

TEST(CryptoTest, KnownVectors) {
    for (const auto& v : vectors) {
        SCOPED_TRACE("input \"" + v.input + "\"");
        if (v.algorithm == Algorithm::Md5) {
            // The digest comes back as raw bytes and is turned into hex to match the table.
            auto digest = Md5(v.input);
            EXPECT_EQ(HexUpper(digest.data(), digest.size()), v.expected);
        } else {
            EXPECT_EQ(Base64Encode(v.input), v.expected);
            // Base64 can be reversed, so its rows are checked in both directions.
            EXPECT_EQ(Base64Decode(v.expected), v.input);
        }
    }
}

TEST(CryptoTest, Base64RoundTripsEveryByteValue) {
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    // Divided by 3, these lengths leave 2, 0 and 1 bytes over, which covers one, no and two
    // padding characters. Only the full 256 bytes include the value 255.
    for (size_t length : {254u, 255u, 256u}) {
        auto part = bytes.substr(0, length);
        EXPECT_EQ(Base64Decode(Base64Encode(part)), part);
    }
}

TEST(CryptoTest, Base64DecodeRejectsMalformedText) {
    // Covers missing or surplus padding, padding before or between data, characters outside the
    // alphabet, white space at either end, and "-", which belongs to the URL variant of Base64.
    for (const char* text : {"Zg=", "Zg", "Zg=a", "=Zg=", "Z===", "Zm9v!A==", " Zg==", "Zg==\n", "Zm9v====", "Zm9-"}) {
        EXPECT_EQ(Base64Decode(text), std::nullopt) << "for \"" << text << "\"";
    }
}

}  // namespace
