/*
 * Checks that a hold button raises one press and one matching end for a hold, however the hold
 * ends. A table of cases feeds short scripts of pointer steps to the input router, while two
 * listeners write what they hear into one string to compare. Two separate tests cover holding by
 * keyboard and the pulse that invites a press.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "UiTestFixture.h"
#include "host/ui/HoldButton.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

using host::HoldEnd;
using host::InputRouter;

namespace {

// Turns the end of a hold into the word the case table uses. There is no default, so compilers can
// warn when HoldEnd gains a value; "?" would then show up in the compared text.
const char* Name(HoldEnd how) {
    switch (how) {
        case HoldEnd::Released:
            return "released";
        case HoldEnd::ReleasedOutside:
            return "released-outside";
        case HoldEnd::Left:
            return "left";
        case HoldEnd::Cancelled:
            return "cancelled";
    }
    return "?";
}

struct HoldCase {
    const char* name;
    const char* steps;  // "down", "move-out", "move-in", "up-in", "up-out", "unusable", "hide", "frame"
    // Each event adds its word and a space, so an expected text that is not empty ends with a
    // space too.
    const char* heard;  // what the button raised
    bool pressedLook;   // shown pressed after the steps
};

class HoldButtonCases : public UiTest, public ::testing::WithParamInterface<HoldCase> {
  protected:
    HoldButtonCases() : button(host::UiFactory::CreateHoldButton(Root(), "Record", "Hold")) {
        // Keeps the button small enough that the point (5, 5) used by Run lies outside it.
        button.Object().GetComponent<host::RectTransform>()->sizeDelta = {200, 200};
    }

    // Plays the words in order. The centre is worked out once before the first step, so hiding the
    // button does not move the point. A word that matches none of the steps does nothing, so a
    // misspelt one goes unnoticed.
    void Run(const std::string& steps) {
        const host::Vec2 in = host::UiSystem::ScreenRect(button.Object()).Center(), out{5, 5};
        std::istringstream words(steps);
        for (std::string step; words >> step;) {
            if (step == "down") InputRouter::PointerDown(0, in);
            if (step == "move-out") InputRouter::PointerMove(0, out);
            if (step == "move-in") InputRouter::PointerMove(0, in);
            if (step == "up-in") InputRouter::PointerUp(0, in);
            if (step == "up-out") InputRouter::PointerUp(0, out);
            if (step == "unusable") button.SetInteractable(false);
            if (step == "hide") button.Object().SetActive(false);
            if (step == "frame") host.RunFrames(1);
        }
    }

    // Must stay above the subscriptions, whose initialisers use it.
    host::HoldButton& button;
    std::string heard;
    // Gone before `heard`: the host's teardown ends a hold still held, and its answer must not reach
    // a string that is already destroyed.
    host::Subscription pressed = button.onPress.Listen([this] { heard += "press "; });
    host::Subscription released =
        button.onRelease.Listen([this](HoldEnd how) { heard += std::string(Name(how)) + " "; });
};

TEST_P(HoldButtonCases, EndEachHoldOnce) {
    const auto& c = GetParam();
    Run(c.steps);
    EXPECT_EQ(heard, c.heard);
    // The look is checked apart from the events, as a button could end its hold and still be drawn
    // pressed.
    EXPECT_EQ(button.IsPressed(), c.pressedLook);
}

// Traced for ANewPressAfterSlidingOff: down gives "press", move-out gives "left", up-out gives
// nothing as the hold is over, then down and up-in give "press released".
INSTANTIATE_TEST_SUITE_P(
    HoldButton, HoldButtonCases,
    ::testing::Values(HoldCase{"PressAndRelease", "down frame up-in", "press released ", false},
                      HoldCase{"StillHeld", "down frame frame", "press ", true},
                      HoldCase{"ReleaseOutside", "down up-out", "press released-outside ", false},
                      HoldCase{"SlideOffEndsTheHold", "down move-out", "press left ", false},
                      // Coming back neither restarts the hold nor shows it pressed; lifting adds nothing.
                      HoldCase{"SlideOffAndBack", "down move-out move-in", "press left ", false},
                      HoldCase{"SlideOffBackAndLift", "down move-out move-in up-in", "press left ", false},
                      HoldCase{"ANewPressAfterSlidingOff", "down move-out up-out down up-in",
                               "press left press released ", false},
                      HoldCase{"MadeUnusableWhileHeld", "down unusable frame up-in", "press cancelled ", false},
                      HoldCase{"HiddenWhileHeld", "down hide", "press cancelled ", false},
                      HoldCase{"PressWhileUnusable", "unusable down up-in", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, SpaceHoldsTheSelectedHoldButton) {
    auto& button = host::UiFactory::CreateHoldButton(Root(), "Record", "Hold");
    int presses = 0, releases = 0;
    button.onPress.Subscribe([&] { ++presses; });
    button.onRelease.Subscribe([&](HoldEnd) { ++releases; });
    // Tab selects the button; without it Space would have no widget to go to.
    InputRouter::KeyDown(host::Key::Tab);
    InputRouter::KeyDown(host::Key::Space);
    InputRouter::KeyDown(host::Key::Space);  // key repeat while held
    EXPECT_TRUE(button.IsHeld());
    InputRouter::KeyUp(host::Key::Space);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(UiTest, APulseGrowsTheButtonUntilItIsHeldOrSwitchedOff) {
    auto& button = host::UiFactory::CreateHoldButton(Root(), "Record", "Hold");
    auto& rect = *button.Object().GetComponent<host::RectTransform>();
    button.SetPulse(true);
    // Half a period is the top of the pulse, where the growth is at its full amount.
    host.RunSeconds(host::HoldButton::PulsePeriod / 2);
    EXPECT_NEAR(rect.localScale.x, 1 + host::HoldButton::PulseGrowth, 0.01f);
    InputRouter::PointerDown(0, host::UiSystem::ScreenRect(button.Object()).Center());
    host.RunFrames(1);
    EXPECT_EQ(rect.localScale.x, 1.0f);  // a held button stands still
    // Lifting outside ends the hold, and the pulse goes on because it is still switched on.
    InputRouter::PointerUp(0, {5, 5});
    host.RunSeconds(host::HoldButton::PulsePeriod / 4);
    // Asks only for some growth, so it does not fix where in its cycle the pulse takes up again.
    EXPECT_GT(rect.localScale.x, 1.0f);
    button.SetPulse(false);
    // No frame has run since the pulse was switched off, so SetPulse itself must put the size
    // back.
    EXPECT_EQ(rect.localScale.x, 1.0f);
}

}  // namespace
