// The first scene without the services: what it shows while it waits for them, and a family that
// signed in before, which goes on with the children it has on this device. Both layouts.
#include "SignInSceneTest.h"
#include "accounts/SignInRequests.h"
#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/Graphic.h"
#include "host/ui/UiSystem.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "support/RefusingAddress.h"

namespace {

using scenes_test::SignInSceneTest;
using Layout = SplashScene::Layout;

struct LayoutCase {
    const char* name;
    Layout layout;
    std::string status;  // the flow's status line
    std::string quit;
    std::string firstScreen;  // a control of the screen shown once the services are there
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

const LayoutCase layouts[] = {
    {"panels", Layout::Panels, "SplashCanvas/SignIn/StatusText", "SplashCanvas/SignIn/Quit",
     "SplashCanvas/SignIn/AccountPanel/Submit"},
    {"steps", Layout::Steps, "SplashCanvas/StatusText", "SplashCanvas/Quit",
     "SplashCanvas/SignIn/WelcomeScreen/SignIn"},
};

class SignInOfflineTest : public SignInSceneTest, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // Whether the widget is what is drawn on top at its middle (nothing over it hides it).
    static bool OnTop(const std::string& path) {
        const host::HostObject* object = host::UiSystem::Find(path);
        if (!object || !object->IsActive()) return false;
        const host::Graphic* top = host::UiSystem::TopGraphicAt(host::UiSystem::ScreenRect(*object).Center(), 0.5f);
        for (const host::HostObject* o = top ? &top->Object() : nullptr; o; o = o->Parent()) {
            if (o == object) return true;
        }
        return false;
    }

    // A family that signed in here before: its address and password remembered, its child here.
    void SignedInBefore() {
        AddFamily(Parent, Password, true, {"Anna"});
        host::Prefs::SetString(SignInRequests::EmailKey, Parent);
        host::Prefs::Save();
        host::SecureStore::Set(SignInRequests::PasswordKey, Password);
        UserManager::AddUser("Anna", "anna-token");
    }

    // The family reaches its child on the title; the remembered password stays for the next time.
    void ExpectTheTitleWithItsChild() {
        ASSERT_TRUE(WaitUntilVisible("TitleCanvas/Column/Play"));
        EXPECT_EQ(TextOf("TitleCanvas/Column/UserButton"), "Anna");
        EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);
    }
};

TEST_P(SignInOfflineTest, WithoutTheServicesTheWaitAndQuitShowOverTheLogoUntilTheyAreThere) {
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    StartScene(GetParam().layout);
    host.RunSeconds(5);
    EXPECT_EQ(TextOf(GetParam().status), SignInRequests::WaitingForNetworkStatus);
    EXPECT_TRUE(OnTop(GetParam().status));
    EXPECT_TRUE(OnTop(GetParam().quit));
    EXPECT_FALSE(Visible(GetParam().firstScreen));
    EXPECT_FALSE(SignInRequested());

    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    EXPECT_TRUE(WaitUntilVisible(GetParam().firstScreen));
    EXPECT_FALSE(Visible(GetParam().status));
    Click(GetParam().quit);
    EXPECT_TRUE(host.QuitRequested());
}

TEST_P(SignInOfflineTest, AFamilySignedInBeforeGoesOnToItsChildrenOffline) {
    SignedInBefore();
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    StartScene(GetParam().layout);
    ExpectTheTitleWithItsChild();
    EXPECT_FALSE(SignInRequested());
}

TEST_P(SignInOfflineTest, AFamilySignedInBeforeGoesOnToItsChildrenWhenTheServicesDoNotAnswer) {
    SignedInBefore();
    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    StartScene(GetParam().layout);
    ExpectTheTitleWithItsChild();
}

// Without a child on this device there is nothing to go on with: the flow waits for the services.
TEST_P(SignInOfflineTest, ARememberedPasswordWithoutChildrenHereWaitsForTheServices) {
    SignedInBefore();
    UserManager::DeleteUser("Anna");
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    StartScene(GetParam().layout);
    host.RunSeconds(5);
    EXPECT_EQ(TextOf(GetParam().status), SignInRequests::WaitingForNetworkStatus);
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), SplashScene::Name);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SignInOfflineTest, ::testing::ValuesIn(layouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
