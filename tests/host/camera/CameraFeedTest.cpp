#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/backend/HeadlessHost.h"
#include "host/camera/CameraFeed.h"
#include "host/core/Log.h"
#include "host/ui/Picture.h"

namespace {

// A camera no machine has, so the feed always falls back, here and on a desktop with a webcam.
constexpr const char* kMissingCamera = "Zibbo Test Camera That Is Not There";

// Runs frames until the feed has given a new picture `count` times (the camera runs in real time).
int UpdatesWithin(host::HeadlessHost& host, host::CameraFeed& feed, int count, double realSeconds = 10) {
    int updates = 0;
    host.RunUntilReal([&] {
        if (feed.Update()) ++updates;
        return updates >= count;
    }, realSeconds);
    return updates;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

TEST(CameraFeed, WithoutTheCameraItShowsAMovingTestPatternAndSaysSoOnce) {
    host::HeadlessHost host;
    host::LogCapture log;
    host::CameraFeed feed(kMissingCamera);
    feed.Play();
    ASSERT_TRUE(feed.IsPlaying()) << "starting";
    ASSERT_EQ(UpdatesWithin(host, feed, 1), 1);
    EXPECT_TRUE(feed.IsTestPattern());
    const auto& picture = *feed.GetPicture();
    EXPECT_EQ(picture.Width(), host::CameraFeed::Width);
    EXPECT_EQ(picture.Height(), host::CameraFeed::Height);
    EXPECT_EQ(picture.Pixels()[3], 255) << "the feed is opaque";
    const std::vector<uint8_t> first = picture.Pixels();
    ASSERT_EQ(UpdatesWithin(host, feed, 10), 10);
    EXPECT_GT(MeanDifference(first, feed.GetPicture()->Pixels()), 0.05) << "the pattern moves";

    host::CameraFeed second(kMissingCamera);
    second.Play();
    ASSERT_EQ(UpdatesWithin(host, second, 1), 1);
    EXPECT_TRUE(second.IsTestPattern());
    size_t told = 0;
    for (const auto& line : log.Lines()) told += line.text.find("showing a moving test pattern") != std::string::npos;
    EXPECT_EQ(told, 1u);
    EXPECT_TRUE(log.Contains(kMissingCamera)) << "the reason is named";
}

TEST(CameraFeed, UpdateTakesOnlyNewFramesAndKeepsThePicture) {
    host::HeadlessHost host;
    host::CameraFeed feed(kMissingCamera);
    feed.Play();
    ASSERT_EQ(UpdatesWithin(host, feed, 1), 1);
    const auto picture = feed.GetPicture();
    // Right after a frame was taken there is nothing new yet: the 30 fps camera is far slower
    // than two calls in a row.
    EXPECT_FALSE(feed.Update());
    ASSERT_EQ(UpdatesWithin(host, feed, 3), 3);
    EXPECT_EQ(feed.GetPicture(), picture) << "frames land in the same picture";
}

TEST(CameraFeed, StopEndsTheFrames) {
    host::HeadlessHost host;
    host::CameraFeed feed(kMissingCamera);
    feed.Play();
    ASSERT_EQ(UpdatesWithin(host, feed, 2), 2);
    feed.Stop();
    EXPECT_FALSE(feed.IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(feed.Update());
    EXPECT_EQ(feed.FramesDelivered(), 0);
}

// The pipeline starts and stops on the camera's thread: a feed stopped before it started, or
// destroyed at once, leaves no frames coming and nothing waiting.
TEST(CameraFeed, AFeedStoppedWhileItStartsShowsNothingAndEndsItsPipeline) {
    host::HeadlessHost host;
    {
        host::CameraFeed feed(kMissingCamera);
        feed.Play();
        feed.Stop();
        EXPECT_FALSE(feed.IsPlaying());
        EXPECT_EQ(UpdatesWithin(host, feed, 1, 0.5), 0);
        feed.Play();
    }
    host::CameraFeed after(kMissingCamera);
    after.Play();
    EXPECT_EQ(UpdatesWithin(host, after, 2), 2) << "the camera thread went on";
}

}  // namespace
