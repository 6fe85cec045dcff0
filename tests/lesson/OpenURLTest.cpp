/*
 * Follows a press on an adult link through the parent gate to the browser. Pressing opens the
 * gate, the year of birth is entered digit by digit, and a pass opens the link while a failure
 * plays a spoken line. The browser is replaced by one that records addresses, so nothing is really
 * opened. Leaving the gate by cancelling must also drop the link that was waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/platform/RecordingSystemBrowser.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiFactory.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/voice/VOManager.h"
#include "lesson/widgets/OpenURL.h"

namespace {

// Taken from the system clock in UTC, so the ages used below stay the same whatever year the tests
// run in.
int ThisYear() {
    return static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())).year());
}

// Two adult links on a screen with the parent gate, and a browser that notes what it is asked to open.
class OpenURLTest : public ::testing::Test {
  protected:
    OpenURLTest() {
        auto recording = std::make_unique<host::RecordingSystemBrowser>();
        // The plain pointer is taken before ownership moves to SystemBrowser; afterwards the
        // unique_ptr is empty.
        browser = recording.get();
        host::SystemBrowser::Install(std::move(recording));
        // Created up front because the failed gate speaks its line through this player.
        VOManager::Instance();
        auto& canvas = host::UiFactory::CreateCanvas("Canvas").Object();
        auto& panel = host::UiFactory::CreateEmpty(canvas, "GatePanel");
        gate = &canvas.AddComponent<ParentGateManager>();
        gate->panelObj = &panel;
        // The gate starts closed, so a test that finds it open knows the press did it.
        panel.SetActive(false);
        privacy = &AddLink(canvas, "Privacy", "https://zibbo-phonics.example/privacy", -300);
        help = &AddLink(canvas, "Help", "https://zibbo-phonics.example/help", 300);
        host.RunFrames(1);
    }
    // The installed browser is static state, so the recorder must not stay in place for later
    // tests.
    ~OpenURLTest() override { host::SystemBrowser::Install(nullptr); }

    OpenURL& AddLink(host::HostObject& parent, const std::string& name, const std::string& url, float x) {
        auto& button = host::UiFactory::CreateButton(parent, name, name);
        // The links sit at -300 and 300, which keeps the buttons apart so that a click on one does
        // not land on the other.
        button.Object().GetComponent<host::RectTransform>()->anchoredPosition.x = x;
        auto& link = button.Object().AddComponent<OpenURL>();
        link.url = url;
        // The lambda refers to the component itself, which sits on the same object as the button.
        button.onClick.Subscribe([&link] { link.OnPress(); });
        return link;
    }

    // A failed ASSERT here leaves this helper and not the calling test, which carries on to its
    // own checks.
    void Press(const std::string& link) {
        auto pressed = host::UiDriver::Click("Canvas/" + link);
        ASSERT_TRUE(pressed) << pressed.reason;
        host.RunFrames(1);
    }

    void EnterYearOfBirth(int year) {
        // Splits the year from the left: 1989 gives 1, then 19 % 10 = 9, then 198 % 10 = 8, then
        // 9. The gate takes the digits in that order.
        for (int digit : {year / 1000, year / 100 % 10, year / 10 % 10, year % 10}) gate->SetNumber(digit);
        host.RunFrames(2);
    }

    // Gives an empty string both when there is no clip and when the clip has stopped.
    std::string Playing() const {
        auto* source = VOManager::instance->audioSource;
        return source->Clip() && source->IsPlaying() ? source->Clip()->Name() : "";
    }

    host::HeadlessHost host;
    host::RecordingSystemBrowser* browser = nullptr;
    ParentGateManager* gate = nullptr;
    OpenURL* privacy = nullptr;
    OpenURL* help = nullptr;
};

TEST_F(OpenURLTest, APassedGateOpensTheLinkInTheBrowser) {
    Press("Privacy");
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_EQ(host::GameClock::TimeScale(), 0) << "the gate stops the clock";
    EXPECT_TRUE(browser->opened.empty());
    // 35 years back makes an adult; the failing test uses 6.
    EnterYearOfBirth(ThisYear() - 35);
    EXPECT_EQ(browser->opened, (std::vector<std::string>{privacy->url}));
    EXPECT_FALSE(gate->IsOpen());
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

TEST_F(OpenURLTest, AFailedGateKeepsTheLinkShutAndAsksForAnAdult) {
    Press("Privacy");
    EnterYearOfBirth(ThisYear() - 6);
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_EQ(Playing(), std::string(VOManager::Folder) + OpenURL::FailedGateLine);
}

// A cancelled gate leaves nothing waiting: a later pass opens only the link pressed then, once.
TEST_F(OpenURLTest, ACancelledGateOpensNothingLater) {
    struct Case {
        const char* what;
        std::string second;  // the link pressed after the cancel
    };
    for (const Case& c : {Case{"the same link", "Privacy"}, Case{"another link", "Help"}}) {
        // Both cases share one browser, so the record of the first is emptied before the second.
        browser->opened.clear();
        Press("Privacy");
        gate->StopPause();
        host.RunFrames(2);
        Press(c.second);
        EnterYearOfBirth(ThisYear() - 35);
        const std::string expected = c.second == "Privacy" ? privacy->url : help->url;
        // Comparing the whole list catches a link opened twice as well as a wrong one.
        EXPECT_EQ(browser->opened, (std::vector<std::string>{expected})) << c.what;
        // No listener may be left on the static event, or a later pass would call it again.
        EXPECT_EQ(ParentGateManager::OnParentGateComplete.Count(), 0u) << c.what;
    }
}

}  // namespace
