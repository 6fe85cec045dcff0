/*
 * Checks the text form of random GUIDs and the byte order of their array form. The second test
 * uses the text as the reference for the bytes.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "host/util/Guid.h"

namespace {

using host::Guid;

// Drops the dashes and reads the remaining 32 digits in pairs, so the bytes keep the order of the
// text.
std::array<uint8_t, 16> BytesOfText(const std::string& text) {
    std::string hex;
    for (char c : text) {
        if (c != '-') hex += c;
    }
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

TEST(GuidTest, IsRandomVersionFourInCanonicalText) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = Guid::NewGuid().ToString();
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(GuidTest, ByteArrayHasTheFirstThreeFieldsLittleEndian) {
    Guid guid = Guid::NewGuid();
    auto text = BytesOfText(guid.ToString());  // the text is in field (big-endian) order
    auto net = guid.ToByteArray();
    // Byte i of the array is byte from[i] of the text. A text starting 00112233-4455-6677 gives 33
    // 22 11 00 55 44 77 66, and the last eight bytes keep their order.
    const std::array<int, 16> from = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < net.size(); ++i) EXPECT_EQ(net[i], text[from[i]]) << "byte " << i;
    EXPECT_EQ(net[7] >> 4, 4) << "the version nibble lands in byte 7";
}

}  // namespace
