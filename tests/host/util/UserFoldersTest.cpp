/*
 * Walks through the sources of the documents folder from weakest to strongest: the default under
 * home, the user-dirs file, then the environment variable. The steps share one redirected
 * environment and build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/util/UserFolders.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::UserFolders;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

TEST(UserFoldersTest, DocumentsFollowTheEnvironmentThenTheUserDirsFileThenHome) {
    TempDir dir("zibbo-folders", TempEnvironment::Redirect);
    const fs::path home = std::getenv("HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    // A value inherited from the session would outrank the other sources.
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(UserFolders::Documents(), home / "Documents");

    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n";
    EXPECT_EQ(UserFolders::Documents(), home / "Papiers");
    // Replaces the whole file, and the temporary stream closes at the end of the statement, so the
    // next read sees it complete.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/family docs\"\n";
    EXPECT_EQ(UserFolders::Documents(), fs::path("/srv/family docs"));
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"relative/docs\"\n";
    EXPECT_EQ(UserFolders::Documents(), home / "Documents") << "a relative entry is not a folder to write in";

    // The file still holds its relative entry, yet the variable decides.
    setenv("XDG_DOCUMENTS_DIR", "/mnt/documents", 1);
    EXPECT_EQ(UserFolders::Documents(), fs::path("/mnt/documents"));
    unsetenv("XDG_DOCUMENTS_DIR");
}

}  // namespace
