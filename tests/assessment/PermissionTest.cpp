/*
 * Checks permission requests against a scripted phone instead of a real one. A test sets what the
 * phone has granted or will answer, asks through CheckPermission or the AskPermission component,
 * and reads three records: the status events, the accepted and rejected callbacks, and the blocked
 * flag. Answers arrive within the call, so no test runs frames. The platform and bridge are
 * global, so the fixture installs them and the destructor resets them.
 */
#include <gtest/gtest.h>

#include "assessment/AskPermission.h"
#include "assessment/CheckPermission.h"
#include "assessment/GoToAppSettings.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/platform/AppFocus.h"
#include "host/platform/ScriptedPlatformBridge.h"
#include "host/util/DeviceInfo.h"
#include "variables/BoolObject.h"

using namespace KrelbyLabs::DeveloperTools;
using Answer = host::PlatformBridge::PluginAnswer;

namespace {

class PermissionTest : public ::testing::Test {
  protected:
    PermissionTest() {
        auto scripted = std::make_unique<host::ScriptedPlatformBridge>();
        // The pointer is taken before the move, since the bridge's ownership passes to Install on
        // the next line.
        phone = scripted.get();
        host::PlatformBridge::Install(std::move(scripted));
        host::DeviceInfo::SetPlatform(host::PlatformKind::Android);
        // The event is static and outlives the fixture, and the handler captures this, so the
        // handle is kept for the destructor to unsubscribe.
        statusHandle = CheckPermission::OnPermissionRequestComplete.Subscribe(
            [this](PermissionStatus s) { statuses.push_back(s); });
        ask.permissionRequired = PermissionType::Microphone;
        ask.micPermissionBlocked = &blocked;
        // Callbacks append to one string, so both their order and any repetition show up in the
        // comparison.
        ask.permissionAccepted.Subscribe([this] { outcome += "accepted "; });
        ask.permissionRejected.Subscribe([this] { outcome += "rejected "; });
    }
    ~PermissionTest() override {
        CheckPermission::OnPermissionRequestComplete.Unsubscribe(statusHandle);
        host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
        host::PlatformBridge::Install(nullptr);
    }

    // Declared before host and so destroyed after it, which keeps the address given to ask valid
    // for as long as the component can exist.
    BoolObject blocked{"MicPermissionBlocked"};
    host::HeadlessHost host;
    host::ScriptedPlatformBridge* phone = nullptr;
    // Created through the host, so it must stay below that member. It is built before the
    // constructor body, and so before the scripted bridge is installed.
    AskPermission& ask = host::HostObject::Create("Permissions").AddComponent<AskPermission>();
    std::vector<PermissionStatus> statuses;
    host::EventHandle statusHandle = 0;
    std::string outcome;
};

TEST_F(PermissionTest, AlreadyGrantedAnswersGrantedWithoutAsking) {
    phone->granted.insert("android.permission.RECORD_AUDIO");
    CheckPermission::RequestPermission(PermissionType::Microphone);
    EXPECT_EQ(statuses, (std::vector<PermissionStatus>{PermissionStatus::Granted}));
    // The status event alone does not show whether the user was bothered; the empty request list
    // does.
    EXPECT_TRUE(phone->requested.empty());
}

TEST_F(PermissionTest, OldAndroidHasNoRuntimePermissions) {
    // Android asks for permissions at run time from API level 23, so at 22 the check is true
    // without any grant being scripted.
    phone->sdkInt = 22;
    EXPECT_TRUE(CheckPermission::CheckPermissionStatus(PermissionType::Camera));
    CheckPermission::RequestPermission(PermissionType::Camera);
    EXPECT_TRUE(phone->requested.empty());
    EXPECT_EQ(statuses, (std::vector<PermissionStatus>{PermissionStatus::Granted}));
}

// One row of the table: the phone's answer, then the status, callback text and blocked flag it
// must lead to.
struct AnswerCase {
    Answer answer;
    PermissionStatus status;
    const char* outcome;
    bool blocked;
};

// Supplies the readable suffix of each parameterised test name; Unknown falls through to the
// default.
std::string AnswerName(Answer answer) {
    switch (answer) {
        case Answer::Granted:
            return "Granted";
        case Answer::ShouldAsk:
            return "ShouldAsk";
        case Answer::Denied:
            return "Denied";
        default:
            return "Unknown";
    }
}

class PluginAnswers : public PermissionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PluginAnswers, BecomeStatusEventsAndTheBlockedFlag) {
    // Scripted answers are looked up by Android's own permission name, not by PermissionType.
    phone->answers["android.permission.RECORD_AUDIO"] = GetParam().answer;
    ask.RequestPermission();
    EXPECT_EQ(phone->requested, (std::vector<std::string>{"android.permission.RECORD_AUDIO"}));
    EXPECT_EQ(statuses, (std::vector<PermissionStatus>{GetParam().status}));
    EXPECT_EQ(outcome, GetParam().outcome);
    EXPECT_EQ(blocked.Value(), GetParam().blocked);
    // The handler answered once and went away.
    CheckPermission::RequestPermission(PermissionType::Microphone);
    // The second request bypasses ask. If its handler were still subscribed, the outcome would
    // hold the text twice, such as "rejected rejected ".
    EXPECT_EQ(outcome, GetParam().outcome);
}

// ShouldAsk and Denied both reject, but just Denied sets the flag, because ShouldAsk means the
// user can be asked again. An unknown answer counts as a refusal without blocking.
INSTANTIATE_TEST_SUITE_P(Permission, PluginAnswers,
                         ::testing::Values(AnswerCase{Answer::Granted, PermissionStatus::Granted, "accepted ", false},
                                           AnswerCase{Answer::ShouldAsk, PermissionStatus::Denied, "rejected ", false},
                                           AnswerCase{Answer::Denied, PermissionStatus::Blocked, "rejected ", true},
                                           AnswerCase{Answer::Unknown, PermissionStatus::Denied, "rejected ", false}),
                         [](const auto& info) { return AnswerName(info.param.answer); });

TEST_F(PermissionTest, CameraIsAskedByItsAndroidName) {
    ask.permissionRequired = PermissionType::Camera;
    ask.RequestPermission();
    EXPECT_EQ(phone->requested, (std::vector<std::string>{"android.permission.CAMERA"}));
    // No answer was scripted for the camera, so the phone's default grants it. The microphone
    // check shows that the grant covers this one permission.
    EXPECT_TRUE(CheckPermission::CheckPermissionStatus(PermissionType::Camera));
    EXPECT_FALSE(CheckPermission::CheckPermissionStatus(PermissionType::Microphone));
}

TEST_F(PermissionTest, ReturningFromTheSettingsAfterGrantingAccepts) {
    // Denied is the answer that sets the blocked flag, the state in which a user has to go to the
    // settings.
    phone->answers["android.permission.RECORD_AUDIO"] = Answer::Denied;
    ask.RequestPermission();
    ASSERT_TRUE(blocked.Value());
    host::AppFocus::OnFocusChanged.Invoke(false);  // off to the settings
    // Losing focus checks the status too, but a permission that is still missing adds no second
    // rejection.
    EXPECT_EQ(outcome, "rejected ");
    EXPECT_FALSE(blocked.Value());  // a status check clears the flag
    // Granted directly on the phone with no request, as happens when the user flips the switch in
    // the settings.
    phone->granted.insert("android.permission.RECORD_AUDIO");
    host::AppFocus::OnFocusChanged.Invoke(true);
    // The earlier rejection stays in the text, so acceptance must have come once, on the return of
    // focus.
    EXPECT_EQ(outcome, "rejected accepted ");
}

TEST_F(PermissionTest, GoToSettingsOpensThisAppsDetailsPage) {
    auto& settings = host::HostObject::Create("Settings").AddComponent<GoToAppSettings>();
    settings.GoToSettings();
    // Guards the access to the first entry and shows that one call starts one activity.
    ASSERT_EQ(phone->startedActivities.size(), 1u);
    const auto& intent = phone->startedActivities[0];
    EXPECT_EQ(intent.action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    EXPECT_EQ(intent.data, "package:org.zibbo.phonics");
    EXPECT_EQ(intent.categories, (std::vector<std::string>{"android.intent.category.DEFAULT"}));
    EXPECT_EQ(intent.flags, 0x10000000);
}

TEST_F(PermissionTest, IosAsksForAuthorisation) {
    host::DeviceInfo::SetPlatform(host::PlatformKind::IOS);
    CheckPermission::RequestPermission(PermissionType::Camera);
    EXPECT_TRUE(CheckPermission::CheckPermissionStatus(PermissionType::Camera));
    // The phone authorises by default, as the camera request showed. A refusal on iOS is reported
    // as Blocked at once, where Android can also answer Denied.
    phone->authorizeOnRequest = false;
    CheckPermission::RequestPermission(PermissionType::Microphone);
    EXPECT_EQ(statuses, (std::vector<PermissionStatus>{PermissionStatus::Granted, PermissionStatus::Blocked}));
}

TEST_F(PermissionTest, DesktopCountsPermissionsAsGranted) {
    // Overrides the Android setting from the constructor. The scripted phone stays installed, so
    // its empty request list proves that it was not asked.
    host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop);
    ask.CheckPermissionStatus();
    EXPECT_EQ(outcome, "accepted ");
    EXPECT_TRUE(phone->requested.empty());
}

}  // namespace
