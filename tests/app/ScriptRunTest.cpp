// The zibbo program driven by a script, as a tester or CI drives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "common/ServiceDb.h"
#include "host/ui/Picture.h"
#include "server/AssessmentStore.h"
#include "server/FamilyStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::RunApp;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

constexpr const char* Account = "SplashCanvas/SignIn/AccountPanel/";

class ScriptRunTest : public ::testing::Test {
  protected:
    std::string Script(const std::string& text) const {
        const std::string file = dir.Path() + "/run.script";
        std::ofstream(file) << text;
        return file;
    }

    // A consented family with one child in the services' folder of the app's data folder, and the
    // script lines that sign it in from the first screen and wait until the title is shown.
    std::string SignedInFamily() const {
        fs::create_directories(DataDir() + "/services");
        zibbo::services::ServiceDb db(DataDir() + "/services/services.db");
        zibbo::services::FamilyStore(db).CreateFamily("script@example.org", "Script-pass-1", {}, "http://127.0.0.1/");
        zibbo::services::AssessmentStore accounts(db);
        accounts.SetConsented("script@example.org", true);
        auto group = accounts.Authenticate(zibbo::services::AccountKind::Group, "script@example.org", "Script-pass-1");
        accounts.CreateUser(group.accountId, "Mia", R"({ "age_range":"5"})");
        return std::string("wait-for ") + Account + "EmailRow/EmailField 10\n" + "type " + Account +
               "EmailRow/EmailField script@example.org\n" + "type " + Account +
               "PasswordRow/PasswordField Script-pass-1\n" + "click " + Account + "Submit\n" +
               "wait-for TitleCanvas/Column/Play 10\nwait 1\n";  // the fade to the title ends
    }
    std::string DataDir() const { return dir.Path() + "/data"; }

    // A copy of tools/screens/NAME beside an empty docs/screens, as the script expects its folders.
    fs::path CopyScreensScript(const std::string& name) const {
        const fs::path root = dir.Path() + "/copy";
        fs::create_directories(root / "tools/screens");
        fs::create_directories(root / "docs/screens");
        fs::copy_file(fs::path(ZIBBO_SOURCE_DIR) / "tools/screens" / name, root / "tools/screens" / name);
        return root / "tools/screens" / name;
    }
    // The screens script tools/screens/NAME, run from `scene` over the family tools/demo-family
    // writes, in a window `width` by `height`: it pictures each of `pictures` at that width.
    void DrawFamilyScreens(const std::string& name, const std::string& scene, int width, int height,
                           const std::vector<std::string>& pictures) const {
        const fs::path script = CopyScreensScript(name);
        const std::string family = dir.Path() + "/family";
        const std::string demo =
            std::string("python3 ") + ZIBBO_SOURCE_DIR + "/tools/demo-family " + ZIBBO_BUILD_DIR + " " + family;
        ASSERT_EQ(std::system(demo.c_str()), 0) << demo;
        std::string output;
        ASSERT_EQ(RunApp({"--headless", "--data", family, "--scene", scene, "--size",
                          std::to_string(width) + "x" + std::to_string(height), "--script", script.string()},
                         &output),
                  0)
            << output;
        ExpectPictures(script, pictures, width);
    }
    static void ExpectPictures(const fs::path& script, const std::vector<std::string>& names, int width) {
        for (const auto& name : names) {
            auto picture = host::Picture::Load((script.parent_path() / "../../docs/screens" / (name + ".png")).string());
            ASSERT_TRUE(picture) << name;
            EXPECT_EQ(picture->Width(), width) << name;
        }
    }

    TempDir dir{"zibbo-script-run", TempEnvironment::Redirect};
};

// Signed in from the first screen; on the title the grown-ups' button opens the parent gate, the back
// key closes it, and the child's button opens the list of children; each screen is checked and pictured.
TEST_F(ScriptRunTest, AScriptClicksThroughTwoScreensHeadless) {
    const std::string file = Script(
        SignedInFamily() +
        "click TitleCanvas/GrownUps\n"
        "wait-for ParentGate/Panel/Card/Key1 2\n"
        "expect ParentGate/Panel/Card/Heading For grown-ups\n"
        "screenshot gate.png\n"
        "key back\n"
        "wait 0.1\n"
        "click TitleCanvas/Column/UserButton\n"
        "wait-for TitleCanvas/Column/UserList/AddUser 2\n"
        "expect TitleCanvas/Column/UserList/List/Viewport/Content/User0 Mia\n"
        "screenshot list.png\n");
    std::string output;
    ASSERT_EQ(RunApp({"--headless", "--data", DataDir(), "--script", file}, &output), 0) << output;
    for (const char* name : {"gate.png", "list.png"}) {
        auto picture = host::Picture::Load(dir.Path() + "/" + name);
        ASSERT_TRUE(picture) << name << "\n" << output;
        EXPECT_EQ(picture->Width(), 1280);
        EXPECT_EQ(picture->Height(), 720);
    }
}

TEST_F(ScriptRunTest, AFailingLineEndsTheRunWithItsNumberAndReason) {
    const std::string submit = std::string(Account) + "Submit";
    const std::string file = Script("wait-for " + submit + " 10\nexpect " + submit + " Stop\nscreenshot after.png\n");
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--script", file}, &output), 1);
    EXPECT_NE(output.find("line 2: \"" + submit + "\" shows \"Sign in\", not \"Stop\""), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir.Path() + "/after.png")) << "a line after the failure ran";
}

// A screen further along the journey can be looked at directly, and the journey goes on from it.
TEST_F(ScriptRunTest, ARunCanStartAtANamedScene) {
    const std::string file = Script(
        "wait-for ListenCanvas/Screen/Gallery/Home\n"
        "click ListenCanvas/Screen/Gallery/Home\n"
        "wait-for TitleCanvas/Column/Play 5\n");
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--scene", "Listen", "--script", file}, &output), 0) << output;
    EXPECT_EQ(RunApp({"--headless", "--scene", "Lisen", "--script", file}, &output), 2);
    EXPECT_NE(output.find("no scene named \"Lisen\""), std::string::npos) << output;
}

// The screens script of the docs, run as its first lines say in a copy of its folders, still reaches
// every screen it pictures.
TEST_F(ScriptRunTest, TheFamilyScreensScriptDrawsEachOfItsScreens) {
    DrawFamilyScreens("family.script", "Listen", 960, 540,
                      {"listen-gallery", "listen-set", "listen-playing", "title", "title-profiles", "gate",
                       "new-child", "new-child-refused"});
}

// The progress page's script over the same family: the page reads Mia's seven weeks of play, finds
// "ai" hardest and pictures each tab.
TEST_F(ScriptRunTest, TheProgressScreensScriptDrawsEachTabOfThePage) {
    DrawFamilyScreens("progress.script", "Progress", 1280, 720, {"progress", "progress-chart", "progress-practise"});
}

// The sign-in screens' scripts, run as their first lines say: they type into the real fields, check
// what the fields and the message lines show, and picture each screen.
TEST_F(ScriptRunTest, TheSignInScreensScriptsTypeIntoTheFieldsAndDrawEachScreen) {
    struct Case {
        std::string script;
        std::vector<std::string> layout;
        std::vector<std::string> pictures;
    };
    const std::vector<Case> cases = {
        {"signin-panel.script", {}, {"signin-panel", "signin-panel-error", "signin-panel-create", "signin-panel-ready"}},
        {"signin-steps.script",
         {"--sign-in", "steps"},
         {"signin-steps-welcome", "signin-steps-error", "signin-steps-ready"}},
    };
    for (const auto& c : cases) {
        const fs::path script = CopyScreensScript(c.script);
        std::vector<std::string> args = {"--headless", "--size", "960x540", "--script", script.string()};
        args.insert(args.end(), c.layout.begin(), c.layout.end());
        std::string output;
        ASSERT_EQ(RunApp(args, &output), 0) << c.script << "\n" << output;
        ExpectPictures(script, c.pictures, 960);
    }
}

TEST_F(ScriptRunTest, AWrongLineIsReportedBeforeAnythingRuns) {
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--script", Script("click\n")}, &output), 1);
    EXPECT_NE(output.find("line 1: usage: click PATH"), std::string::npos) << output;
    EXPECT_EQ(output.find("Services: local services at"), std::string::npos) << output;
}

TEST_F(ScriptRunTest, ListWidgetsPrintsThePathsOfTheScreenShown) {
    std::string output;
    ASSERT_EQ(RunApp({"--list-widgets", "--after", "6"}, &output), 0) << output;
    EXPECT_NE(output.find(std::string(Account) + "Submit  Button \"Sign in\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("SplashCanvas/SignIn/Quit  Button \"Quit\"\n"), std::string::npos) << output;
}

}  // namespace
