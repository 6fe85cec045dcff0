/*
 * Feeds pointer, text, key and touch input to small widget trees and checks what the widgets and
 * the polled input state report, then does the same for a ray cast from a camera. Input takes two
 * routes: UiDriver addresses a widget by path or by object, while InputRouter takes raw screen
 * points, keys and text. Widget reactions are checked straight after the call, but polled key and
 * touch states are checked only after host.RunFrames has run a frame. Screen points grow downwards
 * in y, whereas anchored positions grow upwards, so the two must not be mixed.
 */
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Collider.h"
#include "host/ui/Dropdown.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Physics.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"

using host::InputRouter;
using host::Key;
using host::UiDriver;
using host::UiFactory;

namespace {

// Counts clicks in one place for the tests built on it. The click handler captures this fixture,
// so the count covers the whole test and is not reset between steps.
class InputRouterTest : public UiTest {
  protected:
    host::Button& PlayButton() {
        auto& button = UiFactory::CreateButton(Root(), "Play", "Play");
        button.onClick.Subscribe([this] { ++clicks; });
        return button;
    }
    int clicks = 0;
};

TEST_F(InputRouterTest, ClickByPathPressesTheButton) {
    PlayButton();
    EXPECT_TRUE(UiDriver::Click("Canvas/Play"));
    EXPECT_TRUE(UiDriver::Click("Canvas/Play/Label"));  // the label lets presses through to its button
    EXPECT_EQ(clicks, 2);
}

// The pressed look follows the pointer: off the button it shows released, back on it pressed.
TEST_F(InputRouterTest, APressThatSlidesOffShowsReleasedAndReleaseOutsideIsNoClick) {
    auto& button = PlayButton();
    auto& face = *button.Object().GetComponent<host::Image>();
    // The centre is taken once and reused, which holds because nothing moves or resizes the button
    // during the test.
    const auto centre = host::UiSystem::ScreenRect(button.Object()).Center();
    InputRouter::PointerDown(0, centre);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(face.EffectiveColor(1), button.pressedTint);
    // A point near the screen's corner, outside the button. The pointer is still down here, so
    // only the look changes; whether it was a click is settled on release.
    InputRouter::PointerMove(0, {5, 5});
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(face.EffectiveColor(1), button.normalTint);
    InputRouter::PointerMove(0, centre);
    EXPECT_TRUE(button.IsPressed());
    InputRouter::PointerMove(0, {5, 5});
    InputRouter::PointerUp(0, {5, 5});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
    // Slid back before lifting: a click.
    InputRouter::PointerDown(0, centre);
    InputRouter::PointerMove(0, {5, 5});
    InputRouter::PointerMove(0, centre);
    InputRouter::PointerUp(0, centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputRouterTest, TheMouseOverAButtonShowsItsHoverLook) {
    auto& button = PlayButton();
    auto& face = *button.Object().GetComponent<host::Image>();
    // No PointerDown comes first: a move alone has to give the hover look, and a move away has to
    // take it back.
    InputRouter::PointerMove(0, host::UiSystem::ScreenRect(button.Object()).Center());
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(face.EffectiveColor(1), button.highlightedTint);
    InputRouter::PointerMove(0, {5, 5});
    EXPECT_EQ(face.EffectiveColor(1), button.normalTint);
}

// Each case leaves the button in place and changes one thing that must stop the click.
struct BlockCase {
    // Becomes the last part of the generated test's name, so it must be unique in the list and
    // made of characters GoogleTest accepts there, with no spaces or dashes.
    const char* name;
    // Runs after the button exists and before the click. It gets the button and the canvas root,
    // so a case can change either one or add something on top.
    std::function<void(host::Button&, host::HostObject& root)> block;
};

// Takes the parameter through WithParamInterface because InputRouterTest already brings in
// ::testing::Test; TestWithParam would add that base a second time.
class BlockedClicks : public InputRouterTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockedClicks, DoNotReachTheButton) {
    auto& button = PlayButton();
    GetParam().block(button, Root());
    // The result of Click is left unread, since the click count alone decides whether the press
    // got through.
    UiDriver::Click(button.Object());
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, BlockedClicks,
    ::testing::Values(
        BlockCase{"NotInteractable", [](host::Button& b, host::HostObject&) { b.SetInteractable(false); }},
        BlockCase{"GroupNotInteractable",
                  [](host::Button&, host::HostObject& root) { root.AddComponent<host::Group>().interactable = false; }},
        BlockCase{"Deactivated", [](host::Button& b, host::HostObject&) { b.Object().SetActive(false); }},
        BlockCase{"RaycasterDisabled",
                  [](host::Button&, host::HostObject& root) {
                      // The raycaster sits on the canvas root and is used without a null check, so
                      // this case relies on the fixture's canvas having one.
                      root.GetComponent<host::GraphicRaycaster>()->SetEnabled(false);
                  }},
        BlockCase{
            "CoveredByPanel",
            [](host::Button&, host::HostObject& root) { UiFactory::CreateImage(root, "Cover").Rect().Stretch(); }},
        BlockCase{"CoveredByHigherCanvas",
                  [](host::Button&, host::HostObject&) {
                      auto& overlay = UiFactory::CreateCanvas("Overlay");
                      // Puts the second canvas above the fixture's, so its blocker is hit first
                      // although it belongs to another tree.
                      overlay.sortOrder = 10;
                      UiFactory::CreateImage(overlay.Object(), "Blocker").Rect().Stretch();
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputRouterTest, GroupThatDoesNotBlockRaycastsLetsPressesThrough) {
    PlayButton();
    auto& cover = UiFactory::CreateImage(Root(), "Cover");
    cover.Rect().Stretch();
    // The same stretched cover stops the click in the CoveredByPanel case; this flag is the only
    // difference.
    cover.Object().AddComponent<host::Group>().blocksRaycasts = false;
    UiDriver::Click("Canvas/Play");
    EXPECT_EQ(clicks, 1);
}

// A widget under a canvas drawn over it counts as shown only once the cover is less than half opaque,
// as a fade clears; a dim panel of its own canvas does not hide it.
TEST_F(InputRouterTest, AWidgetBehindAFadeIsNotShownUntilTheFadeClears) {
    PlayButton();
    auto& fader = UiFactory::CreateCanvas("Fader");
    fader.sortOrder = 10;
    auto& cover = UiFactory::CreateImage(fader.Object(), "Cover", host::Color::White().WithAlpha(0.8f));
    cover.Rect().Stretch();
    // The cover takes no presses in either check below, so the two answers differ through its
    // opacity alone: 0.8 hides the button, 0.3 does not.
    cover.raycastTarget = false;
    EXPECT_FALSE(UiDriver::IsVisible("Canvas/Play"));
    cover.color.a = 0.3f;
    EXPECT_TRUE(UiDriver::IsVisible("Canvas/Play"));
    UiFactory::CreateImage(Root(), "Dim", host::Color{0, 0, 0, 0.9f}).Rect().Stretch();
    EXPECT_TRUE(UiDriver::IsVisible("Canvas/Play"));
}

TEST_F(InputRouterTest, ToggleFlipsAndShowsItsCheckmark) {
    auto& toggle = UiFactory::CreateToggle(Root(), "Show", "Show password");
    toggle.Object().GetComponent<host::RectTransform>()->sizeDelta = {300, 50};
    std::vector<bool> changes;
    toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    // Pressing a child of the toggle must flip it just as pressing the toggle itself does further
    // down. It starts off, so the two presses report true, then false.
    UiDriver::Click("Canvas/Show/Background");
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.checkmark->ActiveSelf());
    UiDriver::Click("Canvas/Show");
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.checkmark->ActiveSelf());
}

class InputFieldTest : public InputRouterTest {
  protected:
    // Root() can be used here because the base fixture is constructed before the members. The
    // handler is subscribed in the body, when ended exists too.
    InputFieldTest() : field(UiFactory::CreateInputField(Root(), "Email", "E-mail")) {
        field.Object().GetComponent<host::RectTransform>()->sizeDelta = {400, 60};
        field.onEndEdit.Subscribe([this](const std::string& t) { ended.push_back(t); });
    }
    host::InputField& field;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingFocusesAndEditingKeysWorkAtTheCaret) {
    ASSERT_TRUE(UiDriver::Type("Canvas/Email", "parnt@home"));
    EXPECT_TRUE(field.IsFocused());
    EXPECT_FALSE(field.placeholder->ActiveSelf());
    // The text has 10 characters and the caret stands after the last, so 7 steps left leave it at
    // 3, where the missing "e" belongs.
    for (int i = 0; i < 7; ++i) UiDriver::PressKey(Key::Left);  // caret after "par"
    InputRouter::TextInput("e");
    EXPECT_EQ(field.GetText(), "parent@home");
    // End and Backspace take the last "e", giving "parent@hom"; Home and Delete then take the "p",
    // giving "arent@hom".
    UiDriver::PressKey(Key::End);
    UiDriver::PressKey(Key::Backspace);
    UiDriver::PressKey(Key::Home);
    UiDriver::PressKey(Key::Delete);
    EXPECT_EQ(field.GetText(), "arent@hom");
    EXPECT_EQ(field.textComponent->text, "arent@hom");
    UiDriver::PressKey(Key::Return);
    EXPECT_TRUE(field.IsFocused()) << "Enter submits; the edit goes on until the focus leaves";
    EXPECT_TRUE(ended.empty());
    // Clearing the selection is what ends the edit, and it reports the final text exactly once.
    InputRouter::SetSelected(nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"arent@hom"}));
}

TEST_F(InputFieldTest, PasswordShowsOneStarPerCharacterAndCanBeShownPlainly) {
    field.contentType = host::ContentType::Password;
    // Eight characters but ten bytes in UTF-8, as "ä" and "ö" take two each. Eight stars show that
    // characters are counted, not bytes.
    UiDriver::Type("Canvas/Email", "pässwörd");
    EXPECT_EQ(field.textComponent->text, "********");
    for (int i = 0; i < 3; ++i) UiDriver::PressKey(Key::Backspace);  // "d", "r", then the two bytes of "ö"
    EXPECT_EQ(field.GetText(), "pässw");
    field.contentType = host::ContentType::Standard;
    // contentType is a plain member, so the label is rebuilt explicitly before its text is read
    // again.
    field.ForceLabelUpdate();
    EXPECT_EQ(field.textComponent->text, "pässw");
}

TEST_F(InputFieldTest, CharacterLimitAndMarkupAreRespected) {
    field.characterLimit = 4;
    // Six characters against a limit of 4 leave "<b>x": a tag counts like any other text, and with
    // richText off it is not read as markup.
    UiDriver::Type("Canvas/Email", "<b>xyz");
    EXPECT_EQ(field.GetText(), "<b>x");
    EXPECT_FALSE(field.textComponent->richText);
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEdit) {
    // Moves the button 200 units down, clear of the 60-unit-high field, so that the click lands on
    // the button and not on the field.
    PlayButton().Object().GetComponent<host::RectTransform>()->anchoredPosition = {0, -200};
    UiDriver::Type("Canvas/Email", "a");
    UiDriver::Click("Canvas/Play");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"a"}));
    // With the focus gone, typed text must not reach the field, which keeps "a".
    InputRouter::TextInput("b");
    EXPECT_EQ(field.GetText(), "a");
}

TEST_F(InputRouterTest, DropdownOpensAndChoosesAnOption) {
    auto& dropdown = UiFactory::CreateDropdown(Root(), "Age", {"Choose", "3-4", "5-6"});
    dropdown.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, {0, -20}, {200, 50});
    PlayButton();  // lies under the open list: the list must take the press
    std::vector<int> chosen;
    dropdown.onValueChanged.Subscribe([&](int v) { chosen.push_back(v); });
    UiDriver::Click("Canvas/Age");
    ASSERT_TRUE(dropdown.IsExpanded());
    // Three caption heights below the caption's centre, 150 units for a height of 50, is where the
    // row of index 2 is expected. Indices start at 0 with "Choose", so that row is "5-6".
    const auto row = host::UiSystem::ScreenRect(dropdown.Object());
    // Option rows start below the caption.
    const host::Vec2 secondOption{row.Center().x, row.Center().y + row.height * 3};
    InputRouter::PointerDown(0, secondOption);
    InputRouter::PointerUp(0, secondOption);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(dropdown.captionText->text, "5-6");
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputRouterTest, KeysAreReadPerFrame) {
    InputRouter::KeyDown(Key::Escape);
    // The key state is polled, so a frame has to run between each change and its check. The press
    // shows as down for one frame, while GetKey stays true until the release.
    host.RunFrames(1);
    EXPECT_TRUE(InputRouter::GetKeyDown(Key::Escape));
    EXPECT_TRUE(InputRouter::GetKey(Key::Escape));
    host.RunFrames(1);
    EXPECT_FALSE(InputRouter::GetKeyDown(Key::Escape));  // held, not pressed again
    EXPECT_TRUE(InputRouter::GetKey(Key::Escape));
    InputRouter::KeyUp(Key::Escape);
    host.RunFrames(1);
    EXPECT_TRUE(InputRouter::GetKeyUp(Key::Escape));
    EXPECT_FALSE(InputRouter::GetKey(Key::Escape));
    // A tap shorter than a frame still counts as down in that frame.
    UiDriver::PressKey(Key::Escape);
    host.RunFrames(1);
    EXPECT_TRUE(InputRouter::GetKey(Key::Escape));
}

TEST_F(InputRouterTest, TouchesReportTheirPhases) {
    InputRouter::PointerDown(3, {10, 10});
    host.RunFrames(1);
    // Touches are listed by position, not by pointer id: pointer 3 is entry 0 as the only touch.
    ASSERT_EQ(InputRouter::Touches().size(), 1u);
    EXPECT_EQ(InputRouter::Touches()[0].phase, host::TouchPhase::Began);
    host.RunFrames(1);
    EXPECT_EQ(InputRouter::Touches()[0].phase, host::TouchPhase::Stationary);
    // Lifted 2 pixels from where it went down, with no move in between: the next frame must report
    // Ended. The touch stays listed for that one frame and is gone in the one after.
    InputRouter::PointerUp(3, {12, 10});
    host.RunFrames(1);
    ASSERT_EQ(InputRouter::Touches().size(), 1u);
    EXPECT_EQ(InputRouter::Touches()[0].phase, host::TouchPhase::Ended);
    host.RunFrames(1);
    EXPECT_TRUE(InputRouter::Touches().empty());
}

TEST_F(InputRouterTest, RayFromTheCameraFindsTheNearestCollider) {
    auto& cameraObject = host::HostObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<host::Camera>();
    camera.position = {0, 0, -10};
    auto& far = host::HostObject::Create("Far").AddComponent<host::Collider>();
    // Behind the sphere on the same line of sight, so it can be hit only when the sphere is out of
    // the way.
    far.center = {0, 0, 5};
    auto& zibbo = host::HostObject::Create("Zibbo").AddComponent<host::Collider>();
    zibbo.shape = host::Collider::Shape::Sphere;
    zibbo.center = {0, 0, 0};
    zibbo.radius = 1;

    // The middle of the 800 x 600 screen, so the ray runs straight along z through both colliders.
    auto hit = host::Physics::Raycast(camera.ScreenPointToRay({400, 300}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->Object(), &zibbo.Object());
    // The camera is at z = -10 and the sphere of radius 1 around 0 begins at z = -1, so the
    // distance to its surface is 9, not the 10 to its centre.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4);

    // An inactive object's collider must be passed over, which leaves the one behind it as the
    // nearest. The ray from the screen's corner then misses that one too.
    zibbo.Object().SetActive(false);
    hit = host::Physics::Raycast(camera.ScreenPointToRay({400, 300}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->Object(), &far.Object());
    EXPECT_FALSE(host::Physics::Raycast(camera.ScreenPointToRay({5, 5})));
}

}  // namespace
