/*
 * Checks how a camera component moves and scales the view it sits on, by reading back where a face
 * lands on the screen. The fixture builds an 800 × 600 canvas, a stretched view and one face,
 * which the camera takes as its target. One test sets zoom and follow by hand and calls Apply; the
 * other lets an animator drive the same two values while the headless host runs frames.
 */
#include <gtest/gtest.h>

#include "host/anim/Animator.h"
#include "host/anim/Camera2D.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

namespace {

// An 800 × 600 view with a 100 × 100 face whose middle is at (150, 150) from the top-left.
class Camera2DTest : public ::testing::Test {
  protected:
    Camera2DTest() {
        host::Canvas::SetScreenSize(800, 600);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        canvas.referenceResolution = {800, 600};
        view = &host::UiFactory::CreateEmpty(canvas.Object(), "View");
        view->GetComponent<host::RectTransform>()->Stretch();
        face = &host::UiFactory::CreateImage(*view, "Face");
        // Anchored to the top-left corner with y pointing up, so -100 is 100 down: at zoom 1 the
        // screen rectangle is (100, 100, 100, 100).
        face->Rect().Anchor({0, 1}, {100, -100}, {100, 100});
        camera = &view->AddComponent<host::Camera2D>();
        camera->targets = {&face->Object()};
    }

    host::Rect Face() const { return host::UiSystem::ScreenRect(face->Object()); }

    host::HeadlessHost host;
    host::HostObject* view = nullptr;
    host::Image* face = nullptr;
    host::Camera2D* camera = nullptr;
};

TEST_F(Camera2DTest, FollowingATargetBringsItToTheMiddleOfTheView) {
    camera->zoom = 2;
    camera->follow = 1;
    camera->Apply();
    // Twice the size and centred on (400, 300): 400 - 100 = 300 and 300 - 100 = 200.
    EXPECT_EQ(Face(), (host::Rect{300, 200, 200, 200}));
    camera->Apply();  // applying again does not drift
    EXPECT_EQ(Face(), (host::Rect{300, 200, 200, 200}));

    camera->follow = 0;  // zoomed on the middle: the face moves out twice as far from it
    camera->Apply();
    // The face's middle lies (-250, -150) from the view's middle. Doubled, that is (-500, -300),
    // which puts the middle at (-100, 0) and the corner at (-200, -100).
    EXPECT_EQ(Face(), (host::Rect{-200, -100, 200, 200}));

    camera->zoom = 1;
    camera->Apply();
    EXPECT_EQ(Face(), (host::Rect{100, 100, 100, 100}));
}

TEST_F(Camera2DTest, ZoomTriggersPlayTheCameraClips) {
    // Two still views; the cross-fade of each transition is the camera's move.
    const char* controller = R"({"layers": [{"name": "Camera", "default": "Normal",
        "states": {"Normal": {"clip": "Wide"}, "Close": {"clip": "Close"}},
        "transitions": [{"from": "Normal", "to": "Close", "triggers": ["Zoom In"], "duration": 0.6},
                        {"from": "Close", "to": "Normal", "triggers": ["Zoom Out"], "duration": 0.6}]}]})";
    const auto clips = [](const std::string& name, std::string& error) {
        return host::AnimationClip::Parse(
            name == "Close" ? R"({"length": 1, "tracks": {".": {"zoom": [[0, 2]], "follow": [[0, 1]]}}})"
                            : R"({"length": 1, "tracks": {".": {"zoom": [[0, 1]], "follow": [[0, 0]]}}})",
            name, error);
    };
    std::string error;
    auto& animator = view->AddComponent<host::Animator>();
    animator.SetController(host::AnimatorController::Parse(controller, "Camera.json", clips, error));
    ASSERT_EQ(error, "");
    host.RunFrames(2);
    EXPECT_EQ(Face(), (host::Rect{100, 100, 100, 100}));
    animator.SetTrigger("Zoom In");
    host.RunSeconds(0.3);
    // Half of the 0.6 s cross-fade has passed. The wide bounds ask only for a width between the
    // two views, not for an exact blend.
    EXPECT_GT(Face().width, 110);
    EXPECT_LT(Face().width, 190);
    host.RunSeconds(0.7);
    EXPECT_EQ(Face(), (host::Rect{300, 200, 200, 200}));
    animator.SetTrigger("Zoom Out");
    host.RunSeconds(1);
    EXPECT_EQ(Face(), (host::Rect{100, 100, 100, 100}));
}

}  // namespace
