/*
 * Checks how file names are cleaned, files are written and read, and the data and resource folders
 * are chosen. The folder settings are process-wide: a path given to a setter overrides the default
 * and an empty one brings the default back, so tests that change a setting end by clearing it.
 * File work happens in temporary folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/util/Paths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::Paths;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PathsTest, SafeComponentKeepsNamesInsideTheirFolder) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Separators, control characters and bytes that are not valid UTF-8 become "_", while whole
    // multi-byte letters stay. Dots are replaced only when the entire name is "." or "..", so
    // "..." is kept. The literal "bad\xff" is split from "byte" because the hex escape would
    // otherwise take in the "b".
    const Case cases[] = {
        {"..", "_"},
        {".", "_"},
        {"", "_"},
        {"a/b", "a_b"},
        {"../../etc", ".._.._etc"},
        {"a\\b", "a_b"},
        {"Zoë", "Zoë"},
        {"con\n", "con_"},
        {std::string("nul\0x", 5), "nul_x"},
        {"tab\there\x7f", "tab_here_"},
        {"bad\xff"
         "byte",
         "bad_byte"},
        {"cut\xc3", "cut_"},
        {"Émile 李", "Émile 李"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::SafeComponent(c.name), c.expected) << "for \"" << c.name << "\"";
    }
}

TEST(PathsTest, WriteFileAtomicReplacesTheFileAndLeavesNoTempFile) {
    TempDir dir;
    fs::path target = fs::path(dir.Path()) / "queue.json";
    ASSERT_TRUE(Paths::WriteFileAtomic(target, "first"));
    // The explicit length keeps the zero byte and what follows it, so the read below proves that
    // contents are not cut at a NUL.
    ASSERT_TRUE(Paths::WriteFileAtomic(target, std::string("sec\0ond", 7)));

    std::string bytes;
    ASSERT_TRUE(Paths::ReadFile(target, bytes));
    EXPECT_EQ(bytes, std::string("sec\0ond", 7));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"queue.json"});
}

TEST(PathsTest, WriteFileAtomicFailureLeavesNoTempFile) {
    TempDir dir;
    // A non-empty folder in the way makes the final rename fail after the temp file was written.
    fs::path target = fs::path(dir.Path()) / "blocked";
    fs::create_directories(target / "inside");

    EXPECT_FALSE(Paths::WriteFileAtomic(target, "data"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"blocked"});
    // A missing parent folder is a failure too; it is not created on the way.
    EXPECT_FALSE(Paths::WriteFileAtomic(fs::path(dir.Path()) / "missing" / "file", "data"));
}

TEST(PathsTest, ReadFileOfAMissingFileFails) {
    TempDir dir;
    std::string bytes = "untouched";
    EXPECT_FALSE(Paths::ReadFile(fs::path(dir.Path()) / "none", bytes));
}

TEST(PathsTest, DefaultDataDirFollowsXdgThenHomeAndIsCreated) {
    // The redirected environment places XDG_DATA_HOME and HOME under this folder, as the expected
    // paths below show.
    TempDir dir{"zibbo-paths", TempEnvironment::Redirect};
    Paths::SetDataDir({});
    fs::path xdg = fs::path(dir.Path()) / "data" / "zibbo";
    EXPECT_EQ(Paths::DataDir(), xdg);
    EXPECT_TRUE(fs::is_directory(xdg));

    // The next call already gives the path under HOME, so the default follows the environment as
    // it is now and is not kept from the first call.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Paths::DataDir(), fs::path(dir.Path()) / "home" / ".local" / "share" / "zibbo");

    fs::path chosen = fs::path(dir.Path()) / "chosen" / "deep";
    Paths::SetDataDir(chosen);
    EXPECT_EQ(Paths::DataDir(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
    Paths::SetDataDir({});
}

TEST(PathsTest, AddressesResolveOnlyInsideTheDataDir) {
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    // Given with a trailing slash, which the stored folder drops.
    Paths::SetDataDir(data + "/");
    EXPECT_EQ(Paths::DataDir(), fs::path(data));
    struct Case {
        std::string address;
        std::string expected;  // "" when refused
    };
    const Case cases[] = {
        {"Ann/cat.wav", data + "/Ann/cat.wav"},
        {data + "/Ann/cat.wav", data + "/Ann/cat.wav"},
        {"file://" + data + "/Ann/cat.wav", data + "/Ann/cat.wav"},
        {"file://Ann/./x/../cat.wav", data + "/Ann/cat.wav"},
        // The scheme is taken off only at the start; elsewhere it is part of a name inside the folder.
        {"Ann/file:///etc/passwd", data + "/Ann/file:/etc/passwd"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"../outside.wav", ""},
        {"file://" + data + "/../outside.wav", ""},
        {data + "2/cat.wav", ""},  // a sibling whose name starts like the data folder
        {data, ""},
        {"", ""},
        {"file://", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::ResolveInDataDir(c.address), fs::path(c.expected)) << "for \"" << c.address << "\"";
    }
    EXPECT_EQ(Paths::AddressOf(data + "/Ann/cat.wav"), "file://" + data + "/Ann/cat.wav");
    Paths::SetDataDir({});
}

TEST(PathsTest, ResourceDirDefaultsToTheBuiltFolderAndCanBeOverridden) {
    EXPECT_EQ(Paths::ResourceDir(), fs::path(ZIBBO_RESOURCE_DIR));
    Paths::SetResourceDir("/opt/zibbo/resources");
    EXPECT_EQ(Paths::ResourceDir(), fs::path("/opt/zibbo/resources"));
    Paths::SetResourceDir({});
    EXPECT_EQ(Paths::ResourceDir(), fs::path(ZIBBO_RESOURCE_DIR));
}

}  // namespace
