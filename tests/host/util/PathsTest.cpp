#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// A kill can leave a line without its end; the next line must not run on from it.
TEST(PathsTest, AppendLinesCreatesTheFileOwnerOnlyAndEndsATornLineFirst) {
    TempDir dir;
    const fs::path file = fs::path(dir.Path()) / "child" / "journal";
    ASSERT_TRUE(Paths::AppendLines(file, "one\n"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Paths::WriteFileAtomic(file, "one\ntw"));
    ASSERT_TRUE(Paths::AppendLines(file, "three\nfour\n"));
    std::string bytes;
    ASSERT_TRUE(Paths::ReadFile(file, bytes));
    EXPECT_EQ(bytes, "one\ntw\nthree\nfour\n");
    EXPECT_FALSE(Paths::AppendLines(fs::path(dir.Path()) / "child" / "journal" / "under-a-file", "x\n"));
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

// Containment is of the real places: a link inside the folder that leads out of it leads nowhere.
TEST(PathsTest, ALinkInsideTheDataDirThatLeadsOutIsRefused) {
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    Paths::SetDataDir(data);
    fs::create_directories(data + "/Ann");
    fs::create_directories(dir.Path() + "/elsewhere");
    std::ofstream(dir.Path() + "/elsewhere/secret.wav") << "not the child's";
    std::ofstream(data + "/Ann/cat.wav") << "the child's";
    fs::create_directory_symlink(dir.Path() + "/elsewhere", data + "/Ann/out");
    fs::create_symlink(dir.Path() + "/elsewhere/secret.wav", data + "/Ann/secret.wav");
    fs::create_symlink(data + "/Ann/cat.wav", data + "/Ann/again.wav");
    struct Case {
        std::string address;
        std::string expected;  // "" when refused
    };
    const Case cases[] = {
        {"Ann/out/secret.wav", ""},
        {"file://" + data + "/Ann/secret.wav", ""},
        {"Ann/out/new.wav", ""},  // a file not made yet, in a folder outside
        {"Ann/again.wav", data + "/Ann/again.wav"},
        {"Ann/new.wav", data + "/Ann/new.wav"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::ResolveInDataDir(c.address), fs::path(c.expected)) << "for \"" << c.address << "\"";
    }
    Paths::SetDataDir({});
}

// Stored addresses are relative, so a copied or moved folder keeps its files; absolute ones stored
// before that are read once, also from a folder that has moved since.
TEST(PathsTest, StoredAddressesAreRelativeToTheDataDirAndOlderAbsoluteOnesAreRead) {
    TempDir dir;
    const std::string data = dir.Path() + "/moved/zibbo";
    Paths::SetDataDir(data);
    fs::create_directories(data + "/Ann");
    std::ofstream(data + "/Ann/cat_c.wav") << "RIFF";
    const std::pair<std::string, std::string> stored[] = {
        {"file://" + data + "/Ann/cat_c.wav", "Ann/cat_c.wav"},
        {data + "/Ann/./cat_c.wav", "Ann/cat_c.wav"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"Ann/cat_c.wav", "Ann/cat_c.wav"},
    };
    for (const auto& [address, form] : stored) EXPECT_EQ(Paths::StoredAddress(address), form) << address;

    const std::pair<std::string, std::string> read[] = {
        {"Ann/cat_c.wav", "file://" + data + "/Ann/cat_c.wav"},
        {"file://" + data + "/Ann/cat_c.wav", "file://" + data + "/Ann/cat_c.wav"},
        // Stored absolute by an earlier version, in the folder's old place.
        {"file://" + dir.Path() + "/old/zibbo/Ann/cat_c.wav", "file://" + data + "/Ann/cat_c.wav"},
        // Not in the folder now either: left as it is, and refused where it is used.
        {"file://" + dir.Path() + "/old/zibbo/Ann/dog_d.wav", "file://" + dir.Path() + "/old/zibbo/Ann/dog_d.wav"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"", ""},
    };
    for (const auto& [form, address] : read) EXPECT_EQ(Paths::AddressFromStored(form), address) << form;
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
