/*
 * Checks that a requested screenshot shows the frame as it stands when drawn, both headless and in
 * a window, and that a failed write still hands the picture over. The tests share one path: a
 * two-colour screen is built, a capture is requested, one frame runs, and Flush is called before
 * any result is read. The host and screen size must be in place before the screen is built,
 * because its canvas copies the current size as its reference resolution.
 */
#include "host/ui/ScreenCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/backend/HeadlessHost.h"
#include "host/backend/SdlHost.h"
#include "host/core/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "support/TempDir.h"

namespace {

const host::Color kLeft = host::Color::FromBytes(220, 40, 40);
const host::Color kRight = host::Color::FromBytes(30, 90, 210);

// Two halves of different colours, so a picture shows both that it was drawn and which way round.
host::Image& HalvesScreen() {
    auto& canvas = host::UiFactory::CreateCanvas("Canvas");
    canvas.referenceResolution = {static_cast<float>(host::Canvas::ScreenWidth()),
                                  static_cast<float>(host::Canvas::ScreenHeight())};
    auto& left = host::UiFactory::CreateImage(canvas.Object(), "Left");
    left.color = kLeft;
    left.Rect().Stretch();
    left.Rect().anchorMax = {0.5f, 1};
    auto& right = host::UiFactory::CreateImage(canvas.Object(), "Right");
    right.color = kRight;
    right.Rect().Stretch();
    right.Rect().anchorMin = {0.5f, 0};
    return left;
}

// Compares red, green and blue, allowing a difference of up to 2 in each; alpha is ignored. Pixels
// are four bytes each in rows from the top of the buffer, and x and y are not range-checked, so
// they must lie inside the picture.
bool Near(const host::Picture& picture, int x, int y, host::Color color) {
    const uint8_t* px = &picture.Pixels()[(static_cast<size_t>(y) * picture.Width() + x) * 4];
    return std::abs(px[0] - color.R8()) < 3 && std::abs(px[1] - color.G8()) < 3 && std::abs(px[2] - color.B8()) < 3;
}

// Samples the middle of each half, well away from the seam: for 640 by 360 these are (160, 180)
// and (480, 180). A failed load ends only this helper, not the test that called it.
void ExpectHalves(const std::filesystem::path& file, int width, int height, host::Color left) {
    auto picture = host::Picture::Load(file.string());
    ASSERT_TRUE(picture) << file;
    EXPECT_EQ(picture->Width(), width);
    EXPECT_EQ(picture->Height(), height);
    EXPECT_TRUE(Near(*picture, width / 4, height / 2, left));
    EXPECT_TRUE(Near(*picture, width * 3 / 4, height / 2, kRight));
}

TEST(ScreenCapture, HeadlessDrawsTheFrameAsItIsAtTheEndOfTheFrameItWasAskedIn) {
    zibbo::testsupport::TempDir dir;
    host::HeadlessHost host;
    host::Canvas::SetScreenSize(640, 360);
    host::Image& left = HalvesScreen();
    const auto file = std::filesystem::path(dir.Path()) / "shot.png";

    host::ScreenCapture::CaptureScreenshot(file);
    left.color = host::Color::FromBytes(40, 180, 60);  // later in the same frame
    EXPECT_TRUE(host::ScreenCapture::Busy());
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing before the frame is drawn";
    host.RunFrames(1);
    host::ScreenCapture::Flush();
    EXPECT_FALSE(host::ScreenCapture::Busy());
    ExpectHalves(file, 640, 360, host::Color::FromBytes(40, 180, 60));
}

TEST(ScreenCapture, TheWindowGivesWhatItDrew) {
    zibbo::testsupport::TempDir dir;
    host::SdlHost::Options options;
    options.width = 480;
    options.height = 320;
    host::SdlHost host(options);
    if (!host.IsValid()) GTEST_SKIP() << "no window can be opened here";
    HalvesScreen();
    const auto file = std::filesystem::path(dir.Path()) / "window.png";
    host::ScreenCapture::CaptureScreenshot(file);
    host.Frame();
    host::ScreenCapture::Flush();
    // The size is read back from the canvas instead of assuming 480 by 320, so the check holds if
    // the window opens at another size.
    ExpectHalves(file, host::Canvas::ScreenWidth(), host::Canvas::ScreenHeight(), kLeft);
}

// The caller still gets the drawn picture, and the failure is said once.
TEST(ScreenCapture, AFileThatCannotBeWrittenIsReportedOnceAndNothingWaitsForIt) {
    zibbo::testsupport::TempDir dir;
    host::HeadlessHost host;
    host::Canvas::SetScreenSize(64, 64);
    HalvesScreen();
    host::LogCapture log;
    // The parent folder is never created, so the write fails although the drawing succeeds.
    const auto file = std::filesystem::path(dir.Path()) / "no such folder" / "shot.png";
    std::shared_ptr<host::Picture> taken;
    host::ScreenCapture::CaptureScreenshot(file, [&](std::shared_ptr<host::Picture> drawn) { taken = drawn; });
    host.RunFrames(1);
    host::ScreenCapture::Flush();
    EXPECT_FALSE(host::ScreenCapture::Busy());
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Width(), 64);
    const std::string all = log.All();
    const std::string line = "cannot write " + file.string();
    const auto first = all.find(line);
    ASSERT_NE(first, std::string::npos) << all;
    // Searches on from the end of the first report for the path alone, so a second message about
    // this file fails the test even if worded differently.
    EXPECT_EQ(all.find(file.string(), first + line.size()), std::string::npos) << all;
}

}  // namespace
