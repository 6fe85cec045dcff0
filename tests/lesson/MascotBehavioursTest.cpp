/*
 * Checks two ways of playing with the mascot: the camera zoom with its pause between changes, and
 * the move a tap on the body sets off. Taps go through the input router as a real finger would,
 * and the outcome is read from the log and the animator's state. Time is advanced by hand, so each
 * wait is exact.
 */
#include "VoiceTestFixture.h"
#include "host/core/Log.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiSystem.h"
#include "lesson/voice/ReactionScript.h"
#include "lesson/voice/TouchListener.h"
#include "lesson/voice/ZoomController.h"

namespace {

using MascotBehaviours = VoiceTest;

// SetZoom(2), then SetZoom(1) 0.6 s later returns to 0; a call within 0.6 s of a change is ignored.
TEST_F(MascotBehaviours, ZoomTogglesBackToWideAndIgnoresCallsWhileTheCameraMoves) {
    auto& zoom = stage->View().AddComponent<ZoomController>();
    zoom.camAnimator = &stage->CameraAnimator();
    struct Step {
        double after;
        int mode;
        int expected;
    };
    // The first number is the gap since the step before, so the calls come at 0, 0.3, 0.65, 1.35,
    // 1.45 and 2.15 s. Those at 0.3 and 1.45 fall within 0.6 s of a change and leave the value
    // alone.
    const Step steps[] = {{0, 2, 2}, {0.3, 1, 2}, {0.35, 1, 0}, {0.7, 1, 1}, {0.1, 0, 1}, {0.7, 2, 0}};
    for (const auto& [after, mode, expected] : steps) {
        host.RunSeconds(after);
        zoom.SetZoom(mode);
        EXPECT_EQ(stage->CameraAnimator().GetInteger("SetZoom"), expected) << "SetZoom(" << mode << ") after " << after;
    }
}

class TapReaction : public VoiceTest {
  protected:
    TapReaction() {
        // A constructor cannot use ASSERT, so it stops early and leaves reaction null; each test
        // asserts on that first.
        if (!zibbo) return;
        host::HostObject::Create("Touch").AddComponent<TouchListener>();
        reaction = &zibbo->Part("Body")->AddComponent<ReactionScript>();
        reaction->animationName = "yay";
        host.RunFrames(2);
    }

    // A finger on the middle of Zibbo's body for `seconds`.
    void Tap(double seconds) {
        const host::Vec2 at = host::UiSystem::ScreenRect(*zibbo->Part("Body")).Center();
        host::InputRouter::PointerDown(1, at);
        host.RunFrames(1);
        host.RunSeconds(seconds);
        host::InputRouter::PointerUp(1, at);
        host.RunFrames(2);  // the tap is heard, then the animator takes the trigger
    }

    ReactionScript* reaction = nullptr;
};

TEST_F(TapReaction, AShortTapPlaysTheMoveOnceInTwoSeconds) {
    ASSERT_TRUE(reaction);
    host::LogCapture log;
    Tap(0.02);
    EXPECT_TRUE(log.Contains("Tapped Zibbo"));
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "yay");
    // The second tap comes about 0.5 s after the first, inside the two seconds, and the third
    // comes after they have passed.
    host.RunSeconds(0.5);
    log.Clear();
    Tap(0.02);
    EXPECT_TRUE(log.Contains("Tapped Zibbo")) << "heard, but blocked";
    host.RunSeconds(1.5);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "idle") << "the blocked tap did not restart the move";
    Tap(0.02);
    EXPECT_EQ(zibbo->GetAnimator().CurrentState(0), "yay");
}

TEST_F(TapReaction, AHeldTouchOrOneBesideTheMascotSendsNothing) {
    ASSERT_TRUE(reaction);
    host::LogCapture log;
    // Held for 0.2 s this is no longer a tap, while 0.02 s in the test above is.
    Tap(0.2);
    const host::Rect body = host::UiSystem::ScreenRect(*zibbo->Part("Body"));
    // At the body's height but 30 past its right edge, so the position alone rules this short
    // touch out.
    const host::Vec2 beside{body.x + body.width + 30, body.Center().y};
    host::InputRouter::PointerDown(1, beside);
    host.RunFrames(1);
    host::InputRouter::PointerUp(1, beside);
    host.RunFrames(1);
    EXPECT_FALSE(log.Contains("Tapped Zibbo")) << log.All();
    // Still true, so neither touch began the two-second block.
    EXPECT_TRUE(reaction->canPlay);
}

}  // namespace
