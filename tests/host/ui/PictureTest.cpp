#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/core/Log.h"
#include "host/ui/Picture.h"
#include "host/ui/PictureDecoding.h"
#include "host/util/TempFolder.h"

namespace {

std::shared_ptr<host::Picture> Gradient() {
    auto picture = host::Picture::Create(16, 8);
    auto& px = picture->Pixels();
    for (int i = 0; i < 16 * 8; ++i) {
        px[i * 4 + 0] = static_cast<uint8_t>(i * 2);
        px[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        px[i * 4 + 2] = 40;
        px[i * 4 + 3] = static_cast<uint8_t>(i % 2 ? 255 : 128);
    }
    return picture;
}

TEST(Picture, PngRoundTripKeepsEveryPixel) {
    auto original = Gradient();
    auto decoded = host::Picture::Decode(original->EncodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), 16);
    EXPECT_EQ(decoded->Height(), 8);
    EXPECT_EQ(decoded->Pixels(), original->Pixels());
}

TEST(Picture, JpegDecodesCloseToTheOriginal) {
    auto original = Gradient();
    for (size_t i = 3; i < original->Pixels().size(); i += 4) original->Pixels()[i] = 255;  // JPEG has no alpha
    auto decoded = host::Picture::Decode(original->EncodeJpeg(95));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Pixels().size(), original->Pixels().size());
    double total = 0;
    for (size_t i = 0; i < original->Pixels().size(); ++i)
        total += std::abs(decoded->Pixels()[i] - original->Pixels()[i]);
    EXPECT_LT(total / original->Pixels().size(), 8.0);
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Picture, ALoadedFileIsDecodedWhenItsPixelsAreFirstAskedFor) {
    host::TempFolder dir("zibbo-picture");
    auto original = Gradient();
    const std::string png = original->EncodePng();
    Write(dir.Path() + "/whole.png", png);
    // The header (signature and size) is whole, the compressed pixels are not.
    Write(dir.Path() + "/cut.png", png.substr(0, 40) + std::string(png.size() - 40, 'x'));

    host::LogCapture log;
    auto whole = host::Picture::Load(dir.Path() + "/whole.png");
    auto cut = host::Picture::Load(dir.Path() + "/cut.png");
    ASSERT_TRUE(whole && cut);
    EXPECT_EQ(cut->Width(), 16);
    EXPECT_EQ(cut->Height(), 8);
    EXPECT_FALSE(log.Contains("does not decode")) << "nothing is decoded before the pixels are wanted";
    EXPECT_EQ(whole->Pixels(), original->Pixels());
    EXPECT_EQ(cut->Pixels(), std::vector<uint8_t>(16 * 8 * 4, 0));
    EXPECT_TRUE(log.Contains("cut.png does not decode; drawn transparent")) << log.All();
}

TEST(Picture, RejectsBytesThatAreNoImage) {
    EXPECT_EQ(host::Picture::Decode(""), nullptr);
    EXPECT_EQ(host::Picture::Decode("<html>not found</html>"), nullptr);
    EXPECT_EQ(host::Picture::Load("/nonexistent/picture.png"), nullptr);
    host::TempFolder dir("zibbo-picture");
    Write(dir.Path() + "/page.png", "<html>not found</html>");
    EXPECT_EQ(host::Picture::Load(dir.Path() + "/page.png"), nullptr);
    EXPECT_EQ(host::Picture::Create(0, 5), nullptr);
}

// A picture too large to show is refused from its header, before the pixels would fill memory;
// the size allowed follows the display's texture limit.
TEST(Picture, APictureLargerThanTheDisplayCanShowIsRefusedBeforeItIsDecoded) {
    struct Case {
        int width, height;
        bool allowed;
    };
    const int side = host::Picture::MaxSide();
    const Case cases[] = {{1920, 1080, true},       {side, 1, true},  {side + 1, 1, false},
                          {4096, 4096, true},       {4097, 4096, false}, {1, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(host::Picture::Allowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
    host::Picture::SetMaxSide(100);
    EXPECT_FALSE(host::Picture::Allowed(101, 10));
    EXPECT_EQ(host::Picture::Decode(host::Picture::Create(101, 10)->EncodePng()), nullptr);
    host::Picture::SetMaxSide(side);
    EXPECT_TRUE(host::Picture::Decode(host::Picture::Create(101, 10)->EncodePng()));
}

TEST(Picture, ADecodingOffTheFrameGivesThePictureDecodeGives) {
    const auto original = Gradient();
    auto decoding = host::PictureDecoding::Start(original->EncodePng());
    auto refused = host::PictureDecoding::Start("<html>not found</html>");
    while (!decoding->IsDone() || !refused->IsDone()) std::this_thread::yield();
    ASSERT_TRUE(decoding->Result());
    EXPECT_EQ(decoding->Result()->Pixels(), original->Pixels());
    EXPECT_EQ(refused->Result(), nullptr);
}

// Pictures come from servers. Inputs the picture fuzz target found: a JPEG whose Huffman table lists
// more codes than a table holds made the decoder write past the table; a PNG whose first data chunk
// is empty made it copy from a null buffer (the sanitizer builds stop there unless told it is harmless).
TEST(Picture, ServedBytesThatOnceBrokeTheDecoderAreRefused) {
    const auto folder = std::filesystem::path(ZIBBO_TEST_DATA_DIR) / "pictures";
    for (const char* name : {"overfull-huffman-table.jpg", "empty-first-data-chunk.png"}) {
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(host::Picture::Decode(bytes), nullptr) << name;
    }
    // Reading a JPEG's size reads its tables too.
    EXPECT_EQ(host::Picture::Load((folder / "overfull-huffman-table.jpg").string()), nullptr);
}

}  // namespace
