// The family's data folder as the zibbo program keeps it: one copy at a time, and private.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "AppProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::AppProcess;
using zibbo::testsupport::RunApp;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

class DataFolderTest : public ::testing::Test {
  protected:
    std::string Data() const { return dir.Path() + "/data"; }

    // Every file and folder under the data folder with its size and time of last change.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(Data())) {
            struct stat info {};
            if (lstat(entry.path().c_str(), &info) != 0) continue;
            seen[entry.path().string()] = std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) +
                                          "." + std::to_string(info.st_mtim.tv_nsec);
        }
        return seen;
    }
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    TempDir dir{"zibbo-data-folder", TempEnvironment::Redirect};
};

TEST_F(DataFolderTest, ASecondCopyOnTheSameFolderSaysSoAndChangesNothing) {
    AppProcess first({"--headless", "--data", Data(), "--after", "600"});
    ASSERT_TRUE(first.WaitForOutput("Services: local services at")) << first.Output();
    ASSERT_TRUE(first.WaitForOutput("Assessment settings in force")) << first.Output();
    // Held still, so whatever changes in the folder from now on is the second copy's doing.
    first.SignalGroup(SIGSTOP);
    const auto before = Snapshot();

    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--data", Data(), "--after", "5"}, &output), 1);
    EXPECT_NE(output.find("Zibbo Phonics is already running with the data folder " + Data()), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Services: local services at"), std::string::npos) << "the second copy started services";
    EXPECT_EQ(Snapshot(), before);

    first.SignalGroup(SIGCONT);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 128 + SIGTERM) << first.Output();
    // The folder is free again once the first copy has gone.
    EXPECT_EQ(RunApp({"--headless", "--data", Data(), "--after", "1"}, &output), 0) << output;
}

// Other users of the computer read no recording, profile or score: the folders the app and its
// services keep are the owner's alone, a folder from before this rule too, and so are their files.
TEST_F(DataFolderTest, TheFoldersAndTheirFilesAreTheOwnersAlone) {
    fs::create_directories(Data());
    fs::permissions(Data(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    std::string output;
    ASSERT_EQ(RunApp({"--headless", "--data", Data(), "--after", "3"}, &output), 0) << output;
    EXPECT_EQ(Mode(Data()), 0700u);
    EXPECT_EQ(Mode(Data() + "/services"), 0700u);
    for (const std::string file : {"/prefs.sqlite", "/services/services.db"}) {
        EXPECT_EQ(Mode(Data() + file), 0600u) << file;
    }
}

}  // namespace
