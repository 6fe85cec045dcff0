/*
 * Checks that clip reads and writes take offsets in frames, wrap at the end of the clip and refuse
 * arguments that give no valid index.
 */
#include <gtest/gtest.h>

#include "host/audio/AudioClip.h"

namespace {

using host::AudioClip;

TEST(AudioClipTest, ReadsAndWritesWrapAroundTheEnd) {
    auto clip = AudioClip::FromSamples("c", {0, 1, 2, 3, 4}, 1, 10);
    std::vector<float> out(4);
    // Four frames from offset 3 of 5 come from indexes 3, 4, 0 and 1.
    ASSERT_TRUE(clip->GetData(out, 3));
    EXPECT_EQ(out, (std::vector<float>{3, 4, 0, 1}));

    ASSERT_TRUE(clip->SetData({9, 8, 7}, 4));
    EXPECT_EQ(clip->Data(), (std::vector<float>{8, 7, 2, 3, 9}));
}

TEST(AudioClipTest, OffsetsCountFramesOfInterleavedChannels) {
    auto clip = AudioClip::FromSamples("s", {0, 10, 1, 11, 2, 12}, 2, 8000);
    EXPECT_EQ(clip->Samples(), 3);
    EXPECT_FLOAT_EQ(clip->Length(), 3.0f / 8000);
    std::vector<float> out(2);
    // Frame 2 of a stereo clip begins at sample 2 × 2 = 4.
    ASSERT_TRUE(clip->GetData(out, 2));
    EXPECT_EQ(out, (std::vector<float>{2, 12}));
}

TEST(AudioClipTest, RejectsWhatCannotBeIndexed) {
    EXPECT_EQ(AudioClip::Create("bad", 10, 0, 16000), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 16000), nullptr);
    // Three samples over two channels make one whole frame; the odd sample is not counted.
    EXPECT_EQ(AudioClip::FromSamples("odd", {1, 2, 3}, 2, 16000)->Samples(), 1);

    auto empty = AudioClip::Create("empty", 0, 1, 16000);
    std::vector<float> out(3);
    // With no frames there is nothing to wrap around, so the read fails.
    EXPECT_FALSE(empty->GetData(out, 0));
    auto clip = AudioClip::Create("c", 4, 1, 16000);
    EXPECT_FALSE(clip->GetData(out, -1));
    EXPECT_FALSE(clip->SetData({1}, -1));
}

}  // namespace
