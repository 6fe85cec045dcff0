/*
 * Checks the key-value store that lives in prefs.sqlite: what is saved, what a reload forgets, and
 * what is left after a kill or damage. Prefs is static and shared by the tests, so the fixture
 * points it at a fresh folder and reloads around every test. Reload is the tool throughout: it
 * throws away the values in memory, so reads after it show what the disk holds. The kill test does
 * this with a forked child that saves numbered generations, and the damage tests overwrite the
 * database's bytes before reloading.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "host/core/Log.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::LogCapture;
using host::LogLevel;
using host::Paths;
using host::Prefs;
using zibbo::testsupport::TempDir;

class PrefsTest : public ::testing::Test {
  protected:
    // Reload must follow SetDataDir, or the store would go on with the folder of the test before.
    void SetUp() override {
        Paths::SetDataDir(dir.Path());
        Prefs::Reload();
    }
    // Reloads while the folder is still set, so the store is let go before its path changes and
    // dir is destroyed.
    void TearDown() override {
        Prefs::Reload();
        Paths::SetDataDir({});
    }

    fs::path File() const { return fs::path(dir.Path()) / "prefs.sqlite"; }

    // Damaged databases are renamed with this prefix; the rest of the name varies, so callers look
    // at the count or take the path from here.
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }

    static bool HasError(const LogCapture& log) {
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Error) return true;
        }
        return false;
    }

    TempDir dir{"zibbo-prefs"};
};

TEST_F(PrefsTest, SavedValuesSurviveReloadWithTheirTypes) {
    Prefs::SetString("email", "parent@example.org");
    // The explicit length 3 keeps the zero byte and the b after it, which a plain C string would
    // cut off.
    Prefs::SetString("binary", std::string("a\0b", 3));
    Prefs::SetInt("KY_deviceId", -42);
    Prefs::SetFloat("volume", 0.25f);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(Prefs::IsPersistent());

    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("email"), "parent@example.org");
    EXPECT_EQ(Prefs::GetString("binary"), std::string("a\0b", 3));
    EXPECT_EQ(Prefs::GetInt("KY_deviceId"), -42);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    // A typed read of a key holding another type gives the fallback.
    EXPECT_EQ(Prefs::GetInt("email", 7), 7);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("KY_deviceId", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetString("volume", "none"), "none");
    EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
}

TEST_F(PrefsTest, UnsavedChangesAreLostOnReload) {
    Prefs::SetString("kept", "old");
    Prefs::SetString("deleted", "still here");
    ASSERT_TRUE(Prefs::Save());

    Prefs::SetString("kept", "new");
    Prefs::SetString("added", "x");
    // A deletion is pending like any other change, so the reload must bring the key back.
    Prefs::DeleteKey("deleted");
    Prefs::Reload();

    EXPECT_EQ(Prefs::GetString("kept"), "old");
    EXPECT_FALSE(Prefs::HasKey("added"));
    EXPECT_TRUE(Prefs::HasKey("deleted"));
}

TEST_F(PrefsTest, DeletionsAreSaved) {
    Prefs::SetString("a", "1");
    Prefs::SetString("b", "2");
    ASSERT_TRUE(Prefs::Save());

    Prefs::DeleteKey("a");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    // The set after DeleteAll belongs to the same save: b must go and c must stay.
    Prefs::DeleteAll();
    Prefs::SetString("c", "3");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetString("c"), "3");
}

TEST_F(PrefsTest, ReloadFollowsAChangedDataDir) {
    Prefs::SetString("where", "first");
    ASSERT_TRUE(Prefs::Save());

    TempDir other{"zibbo-prefs-other"};
    Paths::SetDataDir(other.Path());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("where"));
    Prefs::SetString("where", "second");
    ASSERT_TRUE(Prefs::Save());

    // Going back to the first folder shows that saving "second" did not touch its file.
    Paths::SetDataDir(dir.Path());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("where"), "first");
}

TEST_F(PrefsTest, AFileThatCannotBeOpenedIsLeftAloneAndSaveFails) {
    fs::create_directories(File() / "inside");  // a folder where the file should be: not damage
    LogCapture log;
    Prefs::Reload();
    Prefs::SetString("email", "parent@example.org");
    // The store still works in memory when it has no file behind it; saving is what fails.
    EXPECT_EQ(Prefs::GetString("email"), "parent@example.org");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_TRUE(HasError(log));
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
    EXPECT_TRUE(KeptAside().empty());
}

// Runs in a forked child: keeps saving generations until killed. Every key of one generation
// carries the generation number, so a half-applied save shows up as a mismatch.
std::string BigValue(int generation) {
    // Pads the number to 512 KiB with a letter that changes by generation: 7 gives "7:" and then
    // h, 27 gives "27:" and then b. The size makes a save long enough for a kill to land inside
    // it, and mixed generations would not compare equal.
    std::string value = std::to_string(generation) + ":";
    value.resize(512 * 1024, static_cast<char>('a' + generation % 26));
    return value;
}

[[noreturn]] void SaveGenerationsUntilKilled(int reportFd) {
    // Continues from the number on disk, so later rounds overwrite the data of earlier ones.
    int generation = Prefs::GetInt("generation", 0);
    for (int i = 0; i < 5000; ++i) {
        ++generation;
        Prefs::SetString("big", BigValue(generation));
        Prefs::SetInt("generation", generation);
        Prefs::SetString("after", std::to_string(generation));
        // Multiples of three delete the key and the others set it, so a save mixes deletions with
        // writes and the parent can tell from the number whether the key should exist.
        if (generation % 3 == 0) {
            Prefs::DeleteKey("sometimes");
        } else {
            Prefs::SetInt("sometimes", generation);
        }
        // A generation is reported only once it is on disk.
        if (!Prefs::SaveNow()) _exit(2);
        if (write(reportFd, &generation, sizeof(generation)) != sizeof(generation)) _exit(3);
    }
    _exit(0);
}

TEST_F(PrefsTest, KillDuringSaveLeavesAnEarlierConsistentState) {
    std::mt19937 random{std::random_device{}()};
    for (int round = 0; round < 6; ++round) {
        Prefs::Reload();  // no open SQLite connection may cross the fork
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveGenerationsUntilKilled(fds[1]);
        }
        // Leaves the child as the sole writer, so reads here end once it is dead.
        close(fds[1]);

        // Waits for one to four reported saves, then up to 20 ms more, so the kill falls at a
        // different point of a save each round.
        int savesBeforeKill = std::uniform_int_distribution<int>(1, 4)(random);
        int delayMicros = std::uniform_int_distribution<int>(0, 20000)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", kill " + std::to_string(delayMicros) + " us after save " +
                     std::to_string(savesBeforeKill));
        int lastReported = -1;
        for (int seen = 0; seen < savesBeforeKill; ++seen) {
            ASSERT_EQ(read(fds[0], &lastReported, sizeof(lastReported)), static_cast<ssize_t>(sizeof(lastReported)))
                << "the saving child stopped early";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Collects reports sent between the last read and the kill. The child is gone, so the loop
        // stops at the end of the pipe, and lastReported is then the newest save known to be on
        // disk.
        for (int generation = 0; read(fds[0], &generation, sizeof(generation)) == sizeof(generation);) {
            lastReported = generation;
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;

        LogCapture log;
        Prefs::Reload();
        int generation = Prefs::GetInt("generation", -1);
        // The save under way when the kill came may or may not have committed; nothing older is lost.
        EXPECT_GE(generation, lastReported);
        // The child may die after a commit but before reporting it. With 8 as the last report, the
        // disk may hold 8 or 9.
        EXPECT_LE(generation, lastReported + 1);
        EXPECT_EQ(Prefs::GetString("big"), BigValue(generation));
        EXPECT_EQ(Prefs::GetString("after"), std::to_string(generation));
        EXPECT_EQ(Prefs::HasKey("sometimes"), generation % 3 != 0);
        EXPECT_FALSE(HasError(log)) << log.All();
        EXPECT_TRUE(KeptAside().empty());
    }
}

// Opening for both reading and writing keeps the existing bytes, so a write at an offset damages
// just that stretch. That mode fails on a missing file, and the second open then creates it.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff offset = 0) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Seeded with the size, so a given size yields the same bytes on every run.
std::string Garbage(size_t size) {
    std::mt19937 random{size};
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

class DamagedPrefsTest : public PrefsTest, public ::testing::WithParamInterface<std::string> {
  protected:
    // Fills a real database with enough rows to span several pages, then damages it as the case says.
    void Damage() {
        const std::string& how = GetParam();
        if (how == "garbage file") {
            WriteBytes(File(), Garbage(4096));
            return;
        }
        if (how == "short garbage file") {
            WriteBytes(File(), Garbage(40));
            return;
        }
        for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(Prefs::Save());
        Prefs::Reload();  // the last connection's close moves the journal into the file
        // More than 16384 bytes means the stretch overwritten next, 8192 to 12287, lies inside the
        // file and does not extend it.
        ASSERT_GT(fs::file_size(File()), 4 * 4096u);
        WriteBytes(File(), Garbage(4096), 2 * 4096);  // a table page in the middle
    }
};

TEST_P(DamagedPrefsTest, IsKeptAsideAndTheStoreStartsEmptyAndSavesAgain) {
    // A fatal assertion inside Damage returns from Damage alone; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Damage());
    std::string damaged;
    // Read before the reload, which moves the file away, to compare with the copy kept aside.
    ASSERT_TRUE(Paths::ReadFile(File(), damaged));

    LogCapture log;
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("key1"));

    auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    std::string keptBytes;
    ASSERT_TRUE(Paths::ReadFile(aside[0], keptBytes));
    EXPECT_EQ(keptBytes, damaged);
    bool namedInError = false;
    for (const auto& line : log.Lines()) {
        // The error must give the kept file's name, so that someone reading the log can find it.
        namedInError |=
            line.level == LogLevel::Error && line.text.find(aside[0].filename().string()) != std::string::npos;
    }
    EXPECT_TRUE(namedInError) << log.All();

    Prefs::SetString("fresh", "start");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("fresh"), "start");
    // Still one: the new database was read back without being taken for damaged.
    EXPECT_EQ(KeptAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedPrefsTest,
                         ::testing::Values("garbage file", "short garbage file", "damaged page"), [](const auto& info) {
                             // Test names may not contain spaces, so "damaged page" becomes
                             // damaged_page.
                             std::string name = info.param;
                             for (auto& c : name) c = c == ' ' ? '_' : c;
                             return name;
                         });

}  // namespace
