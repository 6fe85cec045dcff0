/*
 * Compares the drawn stage with stored reference pictures in three poses: idle, talking and
 * listening. Each test starts its pose, runs the host for one second, then draws.
 */
#include "StageTestFixture.h"
#include "support/ReferencePicture.h"

namespace {

using MascotScreenshot = StageTest;

TEST_F(MascotScreenshot, Idle) {
    ASSERT_TRUE(zibbo);
    host.RunSeconds(1.0);
    auto shot = Draw();
    EXPECT_TRUE(zibbo::testsupport::MatchesReference(*shot, "stage/idle.png"));
}

TEST_F(MascotScreenshot, Talking) {
    ASSERT_TRUE(zibbo);
    // Three seconds of sound, so the figure is still speaking when the picture is taken at one
    // second.
    Say(Babble(3));
    host.RunSeconds(1.0);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "talking");
    auto shot = Draw();
    EXPECT_TRUE(zibbo::testsupport::MatchesReference(*shot, "stage/talking.png"));
}

TEST_F(MascotScreenshot, Listening) {
    ASSERT_TRUE(zibbo);
    zibbo->GetAnimator().SetBool("listen", true);
    host.RunSeconds(1.0);
    auto shot = Draw();
    EXPECT_TRUE(zibbo::testsupport::MatchesReference(*shot, "stage/listening.png"));
}

}  // namespace
