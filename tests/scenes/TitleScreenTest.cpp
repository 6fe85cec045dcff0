// The title as a child and a parent use it: choosing a child from a long list, the greeting the
// first time a child sees the title, the parent gate in front of the adults' panels, the back key.
#include <string>
#include <vector>

#include "SceneTest.h"
#include "host/audio/AudioSource.h"
#include "accounts/NewUserButton.h"
#include "assessment/KYSettings.h"
#include "host/anim/Animator.h"
#include "host/core/GameClock.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "lesson/title/ParentGateManager.h"
#include "lesson/title/TitleScreen.h"
#include "lesson/voice/VOManager.h"
#include "scenes/ParentGatePanel.h"
#include "scenes/TitleScene.h"
#include "server/AssessmentStore.h"

namespace {

using host::UiDriver;

const std::string kColumn = "TitleCanvas/Column/";
const std::string kList = kColumn + "UserList/";
const std::string kRows = kList + "List/Viewport/Content/";
const std::string kGate = std::string(ParentGatePanel::CanvasName) + "/Panel/Card/";

class TitleScreenTest : public SceneTest {
  protected:
    TitleScreenTest() { host::SceneManager::Register(TitleScene::Name, TitleScene::Build); }

    void ShowTitle() {
        Load(TitleScene::Name);
        host.RunFrames(2);
    }
    static void Click(const std::string& path) {
        const auto clicked = UiDriver::Click(path);
        ASSERT_TRUE(clicked) << clicked.reason;
    }
    void EnterYear(int year) {
        for (char digit : std::to_string(year)) Click(kGate + "Key" + digit);
        host.RunFrames(1);
    }
    int ThisYear() const { return ParentGateManager::instance->currentYear; }

    // The narrator's lines over `seconds` of the title, each once, in order.
    std::vector<std::string> LinesHeard(double seconds) {
        std::vector<std::string> heard;
        const host::AudioSource& voice = *VOManager::Instance().audioSource;
        host.RunUntil(
            [&] {
                if (voice.IsPlaying() && (heard.empty() || heard.back() != voice.Clip()->Name())) {
                    heard.push_back(voice.Clip()->Name());
                }
                return false;
            },
            seconds);
        return heard;
    }
};

// Twelve children: the last ones are below the list's end until the list is scrolled.
TEST_F(TitleScreenTest, AChildFindsTheirNameInALongListByScrollingAndChoosesIt) {
    for (int i = 2; i <= 12; ++i) UserManager::AddUser("Child" + std::to_string(i), "");
    ShowTitle();
    EXPECT_FALSE(UiDriver::IsVisible(kList)) << "the list opens on a press";
    Click(kColumn + "UserButton");
    EXPECT_TRUE(UiDriver::IsVisible(kList + "AddUser")) << "the new child button shows with the list";
    EXPECT_FALSE(UiDriver::Click(kRows + "User11")) << "not reachable before scrolling";
    for (int notch = 0; notch < 20; ++notch) ASSERT_TRUE(UiDriver::Wheel(kList + "List", -1));  // to the end
    host.RunFrames(30);
    EXPECT_TRUE(UiDriver::Expect(kRows + "User11", "Child12"));
    Click(kRows + "User11");
    host.RunFrames(1);
    EXPECT_EQ(UserManager::CurrentUser()->UserName(), "Child12");
    EXPECT_TRUE(UiDriver::Expect(kColumn + "UserButton", "Child12"));
    EXPECT_FALSE(UiDriver::IsVisible(kList));
    EXPECT_EQ(host::Prefs::GetString(UserManager::CurrentUserKey), "Child12") << "kept for the next start";
}

TEST_F(TitleScreenTest, EachChildIsGreetedTheFirstTimeTheyMeetTheTitleOnly) {
    UserManager::AddUser("Leo", "");
    std::vector<std::string> greeting = {"hi there",
                                         "say hi Zibbo",
                                         "Zibbo loves practising new words and sounds will you help him",
                                         "are you ready zibbo",
                                         "great",
                                         "press this button to get started"};
    for (auto& line : greeting) line = VOManager::Folder + line;
    ShowTitle();
    EXPECT_EQ(LinesHeard(40), greeting);
    EXPECT_EQ(host::Prefs::GetString("MiaRunBefore"), "true");
    EXPECT_TRUE(TitleScreen::instance->playButtonAnimator->GetBool(TitleScreen::Pulse));
    ShowTitle();
    EXPECT_TRUE(LinesHeard(10).empty()) << "Mia has been greeted";
    EXPECT_TRUE(TitleScreen::instance->playButtonAnimator->GetBool(TitleScreen::Pulse)) << "Play still invites her";
    Click(kColumn + "UserButton");
    Click(kRows + "User1");
    ShowTitle();
    EXPECT_EQ(LinesHeard(40), greeting) << "Leo, new here";
    ShowTitle();
    EXPECT_TRUE(LinesHeard(10).empty());
}

// "New child" is for adults: a wrong year leads nowhere, the right one opens the form.
TEST_F(TitleScreenTest, TheNewChildFormOpensOnlyThroughTheParentGate) {
    ShowTitle();
    Click(kColumn + "UserButton");
    Click(kList + "AddUser");
    EXPECT_TRUE(UiDriver::IsVisible(kGate + "Key1"));
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    EnterYear(ThisYear() - 5);
    EXPECT_FALSE(UiDriver::IsVisible(kGate + "Key1"));
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    Click(kList + "AddUser");
    EnterYear(ThisYear() - 35);
    EXPECT_TRUE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    // A name the device already has is refused on the form, without a request.
    ASSERT_TRUE(UiDriver::Type("TitleCanvas/CreateUser/Card/Name", "Mia"));
    auto* age = host::UiSystem::Find("TitleCanvas/CreateUser/Card/Age")->GetComponent<host::Dropdown>();
    age->SetValue(3);
    host.RunFrames(1);
    Click("TitleCanvas/CreateUser/Card/Add");
    EXPECT_TRUE(UiDriver::Expect("TitleCanvas/CreateUser/Card/Message", NewUserButton::NameTakenMessage));
}

// A name the rule refuses greys "Add child" out and says why under the field; a name within the
// rule takes the words away and the button back.
TEST_F(TitleScreenTest, ARefusedNameSaysWhyUnderTheField) {
    ShowTitle();
    Click(kColumn + "UserButton");
    Click(kList + "AddUser");
    EnterYear(ThisYear() - 35);
    const std::string form = "TitleCanvas/CreateUser/Card/";
    host::UiSystem::Find(form + "Age")->GetComponent<host::Dropdown>()->SetValue(3);
    auto* add = host::UiSystem::Find(form + "Add")->GetComponent<host::Button>();
    const auto reason = [&] { return UiDriver::TextOf(*host::UiSystem::Find(form + "Reason")).value_or("?"); };
    ASSERT_TRUE(UiDriver::Type(form + "Name", "Zo\xC3\xAB"));
    EXPECT_EQ(reason(), "\"\xC3\xAB\" cannot be in a name, only letters a to z and digits.");
    EXPECT_FALSE(add->IsInteractable());
    UiDriver::PressKey(host::Key::Backspace);
    EXPECT_EQ(reason(), "");
    EXPECT_TRUE(add->IsInteractable());
    ASSERT_TRUE(UiDriver::Type(form + "Name", std::string(30, 'a')));
    EXPECT_EQ(reason(), "A name can have at most 24 letters and digits.");
    EXPECT_FALSE(add->IsInteractable());
}

// A parent of a signed-in family adds a child on the title: the service registers it, the form
// closes and the list shows the new name beside the others.
TEST_F(TitleScreenTest, AChildAddedThroughTheFormJoinsTheListAndTheFormCloses) {
    zibbo::services::AssessmentStore(services->Db())
        .CreateAccount(zibbo::services::AccountKind::Group, "family@example.org", "family-pw", "Family",
                       "family@example.org", true);
    KrelbyLabs::KYSettings::SetApiURL(services->AssessmentUrl());
    KrelbyLabs::KYSettings::SetAppKey(services->Settings().appKey);
    UserManager::LogIn("family@example.org", "family-pw");
    ASSERT_TRUE(host.RunUntilReal([] { return !UserManager::SessionToken().empty(); }, 10));
    ShowTitle();
    const size_t before = UserManager::Users().size();
    Click(kColumn + "UserButton");
    Click(kList + "AddUser");
    EnterYear(ThisYear() - 35);
    ASSERT_TRUE(UiDriver::Type("TitleCanvas/CreateUser/Card/Name", "Zoe"));
    host::UiSystem::Find("TitleCanvas/CreateUser/Card/Age")->GetComponent<host::Dropdown>()->SetValue(3);
    host.RunFrames(1);
    Click("TitleCanvas/CreateUser/Card/Add");
    ASSERT_TRUE(host.RunUntilReal([] { return UserManager::FindUser("Zoe") != nullptr; }, 10));
    host.RunFrames(2);
    EXPECT_EQ(UserManager::Users().size(), before + 1);
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    EXPECT_TRUE(UiDriver::Expect(kRows + "User" + std::to_string(before), "Zoe"));
}

// A child who reaches the grown-ups' page and types a wrong year is told, by voice, to ask an adult.
TEST_F(TitleScreenTest, AFailedGateKeepsTheGrownUpsPageClosedAndTheNarratorAsksForAnAdult) {
    host::Prefs::SetString(TitleScreen::RunBeforeKey(*UserManager::CurrentUser()), "true");  // no greeting
    ShowTitle();
    Click("TitleCanvas/GrownUps");
    EnterYear(ThisYear() - 7);
    EXPECT_EQ(LinesHeard(8), std::vector<std::string>{VOManager::Folder + std::string(TitleScreen::FailedGateLine)});
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/PrivacyPolicy/Card"));
    EXPECT_FALSE(ParentGateManager::instance->IsOpen());
}

// A gate cancelled for one adults' panel does not open it when the gate is later passed for another.
TEST_F(TitleScreenTest, ACancelledGateOpensNothingOnTheNextPass) {
    ShowTitle();
    Click("TitleCanvas/GrownUps");
    Click(kGate + "Cancel");
    Click(kColumn + "UserButton");
    Click(kList + "AddUser");
    EnterYear(ThisYear() - 35);
    EXPECT_TRUE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/PrivacyPolicy/Card"));
}

TEST_F(TitleScreenTest, TheBackKeyClosesOnePanelAPressTheFrontOneFirst) {
    ShowTitle();
    const auto back = [&] {
        UiDriver::PressKey(host::Key::Escape);
        host.RunFrames(2);
    };
    Click("TitleCanvas/GrownUps");
    back();
    EXPECT_FALSE(ParentGateManager::instance->IsOpen());
    EXPECT_EQ(host::GameClock::TimeScale(), 1.0) << "the gate's pause ends with it";
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/PrivacyPolicy/Card"));

    Click(kColumn + "UserButton");
    Click(kList + "AddUser");
    EnterYear(ThisYear() - 35);  // the form over the list
    back();
    EXPECT_FALSE(UiDriver::IsVisible("TitleCanvas/CreateUser/Card"));
    EXPECT_TRUE(UiDriver::IsVisible(kList));
    back();
    EXPECT_FALSE(UiDriver::IsVisible(kList));
    EXPECT_TRUE(UiDriver::IsVisible(kColumn + "Play"));
}

}  // namespace
