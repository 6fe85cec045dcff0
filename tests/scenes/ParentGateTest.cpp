// The parent gate as an adult meets it: the number pad's keys, the digit boxes, the answer to
// whoever asked, and the game clock standing still while the gate is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"
#include "lesson/title/ParentGateManager.h"
#include "scenes/ParentGatePanel.h"

namespace {

using host::UiDriver;

const std::string kCard = std::string(ParentGatePanel::CanvasName) + "/Panel/Card/";

// Counts the game time that passes for a routine of the scene.
class Stopwatch : public host::Behaviour {
  public:
    bool rang = false;
    void Start(double seconds) { StartRoutine(_Ring(seconds)); }

  private:
    host::Routine _Ring(double seconds) {
        co_await host::WaitSeconds{seconds};
        rang = true;
    }
};

// A scene with one button behind the gate, and the gate.
class ParentGate : public ::testing::Test {
  protected:
    ParentGate() {
        host::Canvas::SetScreenSize(1280, 720);
        host::HostObject& scene = host::UiFactory::CreateCanvas("Scene").Object();
        host::Button& behind = host::UiFactory::CreateButton(scene, "Behind", "Behind");
        behind.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {400, 200});
        behind.onClick.Subscribe([this] { ++behindClicks; });
        stopwatch = &scene.AddComponent<Stopwatch>();
        gate = &ParentGatePanel::Create();
        host.RunFrames(1);
    }

    // A caller that asks the gate, as an adult-only action does: subscribed before the gate opens,
    // unsubscribed by its own answer.
    void Ask(std::vector<bool>& answers) {
        waiting.push_back(ParentGateManager::OnParentGateComplete.Listen([this, &answers, at = waiting.size()](bool passed) {
            waiting[at].Reset();
            answers.push_back(passed);
        }));
        gate->Open();
        host.RunFrames(1);
    }

    static void Press(const std::string& key) { ASSERT_TRUE(UiDriver::Click(kCard + key)) << key; }

    void EnterYear(int year) {
        const std::string digits = std::to_string(year);
        for (char digit : digits) Press(std::string("Key") + digit);
        host.RunFrames(1);
    }

    static std::string Boxes() {
        std::string shown;
        for (int i = 0; i < ParentGateManager::Digits; ++i) {
            shown += UiDriver::TextOf(*host::UiSystem::Find(kCard + "Digit" + std::to_string(i) + "/Text")).value_or("?");
            shown += '|';
        }
        return shown;
    }

    host::HeadlessHost host;
    ParentGateManager* gate = nullptr;
    Stopwatch* stopwatch = nullptr;
    std::vector<host::Subscription> waiting;
    int behindClicks = 0;
};

struct YearCase {
    const char* name;
    int age;  // the current year minus the year typed
    bool passes;
};

class ParentGateYears : public ParentGate, public ::testing::WithParamInterface<YearCase> {};

// Ages 17 and 100 are the gate's bounds, and neither is accepted.
TEST_P(ParentGateYears, TheAnswerFollowsTheAgeAndTheGateCloses) {
    gate->minAge = 17;
    gate->maxAge = 100;
    std::vector<bool> answers;
    Ask(answers);
    EnterYear(gate->currentYear - GetParam().age);
    EXPECT_EQ(answers, std::vector<bool>{GetParam().passes});
    EXPECT_FALSE(gate->IsOpen());
    EXPECT_FALSE(UiDriver::IsVisible(kCard + "Key0"));
    EXPECT_EQ(host::GameClock::TimeScale(), 1.0);
    EXPECT_TRUE(UiDriver::Click("Scene/Behind")) << "the screen behind takes presses again";
    EXPECT_EQ(behindClicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ParentGateYears,
                         ::testing::Values(YearCase{"TheMinimumAgeFails", 17, false},
                                           YearCase{"OneYearOlderPasses", 18, true},
                                           YearCase{"OneYearYoungerThanTheMaximumPasses", 99, true},
                                           YearCase{"TheMaximumAgeFails", 100, false},
                                           YearCase{"AChildFails", 6, false},
                                           YearCase{"AYearStillToComeFails", -3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParentGate, WhileOpenTheClockStandsStillAndOnlyTheGateTakesPresses) {
    stopwatch->Start(1);
    std::vector<bool> answers;
    Ask(answers);
    EXPECT_EQ(host::GameClock::TimeScale(), 0.0);
    host.RunSeconds(3);
    EXPECT_FALSE(stopwatch->rang) << "a timed wait stands still behind the gate";
    EXPECT_FALSE(UiDriver::Click("Scene/Behind"));
    EXPECT_EQ(behindClicks, 0);
    Press("Cancel");
    host.RunSeconds(1.1);
    EXPECT_TRUE(stopwatch->rang);
    EXPECT_TRUE(answers.empty()) << "a cancelled gate answers nothing";
}

// A cancelled entry lets its caller go: the next pass answers only the one who asked then.
TEST_F(ParentGate, ACancelledCallerIsNotAnsweredByALaterPass) {
    std::vector<bool> cancelled;
    Ask(cancelled);
    EnterYear(19);  // two digits in, then the adult changes their mind
    Press("Cancel");
    std::vector<bool> later;
    Ask(later);
    EXPECT_EQ(Boxes(), "||||") << "a new entry starts empty";
    EnterYear(gate->currentYear - 40);
    EXPECT_TRUE(cancelled.empty());
    EXPECT_EQ(later, std::vector<bool>{true});
}

TEST_F(ParentGate, DeleteTakesBackTheLastDigitsAndTheFourThenPresentAreChecked) {
    std::vector<bool> answers;
    Ask(answers);
    EnterYear(198);
    EXPECT_EQ(Boxes(), "1|9|8||");
    Press("Delete");
    Press("Delete");
    EXPECT_EQ(Boxes(), "1||||");
    EXPECT_TRUE(answers.empty());
    EnterYear(990);  // 1990
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// An adult on a keyboard: Enter on the control behind opens the gate, the year is typed on the
// keys (Backspace takes a digit back), and neither the keys nor the focus ring reach what lies
// behind the open gate.
TEST_F(ParentGate, TheYearIsTypedOnTheKeyboardAndTheControlBehindLetsTheFocusGo) {
    std::vector<bool> answers;
    auto& behind = *host::UiSystem::Find("Scene/Behind")->GetComponent<host::Button>();
    behind.onClick.Subscribe([&] { Ask(answers); });
    UiDriver::PressKey(host::Key::Tab);
    ASSERT_EQ(host::InputRouter::Selected(), &behind);
    UiDriver::PressKey(host::Key::Return);
    ASSERT_TRUE(gate->IsOpen());
    EXPECT_FALSE(host::InputRouter::Navigable(behind)) << "its ring would show through the gate";

    for (host::Key key : {host::Digit(1), host::Digit(9), host::Digit(7), host::Key::Backspace, host::Digit(8)}) {
        UiDriver::PressKey(key);
    }
    EXPECT_EQ(Boxes(), "1|9|8||");
    EXPECT_EQ(host::InputRouter::Selected(), nullptr);
    UiDriver::PressKey(host::Key::Return);
    EXPECT_EQ(behindClicks, 1) << "Enter behind the gate works nothing";
    UiDriver::PressKey(host::Digit(0));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(gate->IsOpen());
}

}  // namespace
