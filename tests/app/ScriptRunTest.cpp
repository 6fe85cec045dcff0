// The zibbo program driven by a script, as a tester or CI drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppProcess.h"
#include "host/ui/Picture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::RunApp;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

class ScriptRunTest : public ::testing::Test {
  protected:
    std::string Script(const std::string& text) const {
        const std::string file = dir.Path() + "/run.script";
        std::ofstream(file) << text;
        return file;
    }

    TempDir dir{"zibbo-script-run", TempEnvironment::Redirect};
};

// Through the title's about view and back, then on to the set intro, checking what each shows and
// taking a picture of each.
TEST_F(ScriptRunTest, AScriptClicksThroughTwoScreensHeadless) {
    const std::string file = Script(
        "wait-for TitleCanvas/Column/Play\n"
        "click TitleCanvas/AboutButton\n"
        "wait-for TitleCanvas/About/Panel/Column/Close 2\n"
        "expect TitleCanvas/About/Panel/Column/Heading About Zibbo Phonics\n"
        "screenshot about.png\n"
        "key back\n"
        "wait 0.1\n"
        "click TitleCanvas/Column/Play\n"
        "expect TitleCanvas/Column/Play Let's go!\n"
        "wait-for IntroCanvas/SetFrame/Board/Card0 5\n"
        "screenshot intro.png\n");
    std::string output;
    ASSERT_EQ(RunApp({"--headless", "--script", file}, &output), 0) << output;
    for (const char* name : {"about.png", "intro.png"}) {
        auto picture = host::Picture::Load(dir.Path() + "/" + name);
        ASSERT_TRUE(picture) << name << "\n" << output;
        EXPECT_EQ(picture->Width(), 1280);
        EXPECT_EQ(picture->Height(), 720);
    }
}

TEST_F(ScriptRunTest, AFailingLineEndsTheRunWithItsNumberAndReason) {
    const std::string file = Script(
        "wait-for TitleCanvas/Column/Play\nexpect TitleCanvas/Column/Play Stop\n"
        "click TitleCanvas/Column/Play\n");
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--script", file}, &output), 1);
    EXPECT_NE(output.find("line 2: \"TitleCanvas/Column/Play\" shows \"Play\", not \"Stop\""), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Title: Play pressed"), std::string::npos) << "a line after the failure ran";
}

TEST_F(ScriptRunTest, AWrongLineIsReportedBeforeAnythingRuns) {
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--script", Script("click\n")}, &output), 1);
    EXPECT_NE(output.find("line 1: usage: click PATH"), std::string::npos) << output;
    EXPECT_EQ(output.find("Services: local services at"), std::string::npos) << output;
}

TEST_F(ScriptRunTest, ListWidgetsPrintsThePathsOfTheScreenShown) {
    std::string output;
    ASSERT_EQ(RunApp({"--list-widgets"}, &output), 0) << output;
    EXPECT_NE(output.find("TitleCanvas/Column/Play  Button \"Play\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("TitleCanvas/AboutButton  Button \"About\"\n"), std::string::npos) << output;
}

}  // namespace
