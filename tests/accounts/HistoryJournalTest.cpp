// The practice history a child's turns leave on the device: read back whole and folded, whatever
// a kill or a damaged disk left in the journal, bounded, and gone with the child.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AccountsTest.h"
#include "accounts/history/HistoryJournal.h"
#include "host/core/Log.h"
#include "host/util/DurableWriter.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using accounts_test::AccountsTest;

constexpr const char* kKillDirVariable = "ZIBBO_HISTORY_KILL_DIR";

std::chrono::sys_seconds At(long long seconds) {
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

ScoredTurn Turn(long long time, const std::string& key, std::optional<int> score, int32_t upload = 0) {
    return ScoredTurn{At(time), "sh", "ship", score, true, key, false, upload};
}

User Child(const std::string& name) {
    User child(name, "token-of-" + name);
    child.folderName = name;
    return child;
}

class HistoryJournalTest : public AccountsTest {};

TEST_F(HistoryJournalTest, EveryKindOfRecordReadsBackAsWritten) {
    const User mia = Child("Mia");
    const std::string longWord(70, 'o');
    HistoryJournal::Append(mia, Turn(100, "a1", 83));
    HistoryJournal::Append(mia, {TurnRecord::Value{ScoredTurn{At(160), "ch", "chip\tin\nbits", std::nullopt,
                                                                           false, "b2", false, 41}},
                                             TurnRecord::Value{ScoredTurn{At(130), "ee", longWord + "é", 12, true, "c3",
                                                                          true, 0}},
                                             TurnRecord::Value{SetCompletion{At(170), SetId::goulfb}},
                                             TurnRecord::Value{ServiceMark{At(180)}}});
    const ChildHistory read = HistoryJournal::Read(mia);
    ASSERT_EQ(read.Turns().size(), 3u);
    EXPECT_EQ(read.Unreadable(), 0u);
    const ScoredTurn& first = read.Turns()[0];
    EXPECT_EQ(first.time, At(100));
    EXPECT_EQ(first.phonic, "sh");
    EXPECT_EQ(first.word, "ship");
    EXPECT_EQ(first.score, 83);
    EXPECT_TRUE(first.firstTry);
    EXPECT_FALSE(first.fromService);
    const ScoredTurn& service = read.Turns()[1];  // older than the one written before it
    EXPECT_EQ(service.key, "c3");
    EXPECT_TRUE(service.fromService);
    EXPECT_EQ(service.word, longWord.substr(0, 64)) << "cut short between characters, never inside one";
    const ScoredTurn& waiting = read.Turns()[2];
    EXPECT_EQ(waiting.word, "chip in bits") << "no text can break a line";
    EXPECT_FALSE(waiting.score);
    EXPECT_FALSE(waiting.firstTry);
    EXPECT_EQ(waiting.upload, 41);
    ASSERT_EQ(read.Sets().size(), 1u);
    EXPECT_EQ(read.Sets()[0].set, SetId::goulfb);
    EXPECT_EQ(read.Sets()[0].time, At(170));
    EXPECT_EQ(read.ServiceMerged(), At(180));
    EXPECT_EQ(read.FindAwaited(41), &read.Turns()[2]);
    EXPECT_EQ(read.FindAwaited(0), nullptr);
}

// A score is counted once: a late score fills a waiting turn, and one for a scored turn, a turn
// told twice, or a score for a turn the journal lacks changes nothing.
TEST_F(HistoryJournalTest, ATurnAndItsScoreCountOnce) {
    const User mia = Child("Mia");
    HistoryJournal::Append(mia, {TurnRecord::Value{Turn(100, "waits", std::nullopt, 7)},
                                             TurnRecord::Value{Turn(110, "scored", 90)},
                                             TurnRecord::Value{LateScore{At(200), "waits", 55}},
                                             TurnRecord::Value{LateScore{At(210), "waits", 20}},
                                             TurnRecord::Value{LateScore{At(220), "scored", 10}},
                                             TurnRecord::Value{Turn(230, "scored", 5)},
                                             TurnRecord::Value{LateScore{At(240), "unknown", 30}}});
    const ChildHistory read = HistoryJournal::Read(mia);
    ASSERT_EQ(read.Turns().size(), 2u);
    EXPECT_EQ(read.Turns()[0].score, 55);
    EXPECT_EQ(read.Turns()[1].score, 90);
    EXPECT_EQ(read.FindAwaited(7), nullptr) << "a scored turn waits no more";
}

TEST_F(HistoryJournalTest, TornDamagedAndForeignLinesAreLeftOutAndTheRestIsRead) {
    const User mia = Child("Mia");
    HistoryJournal::Append(mia, Turn(100, "one", 60));
    std::string good = TurnRecord::Encode(Turn(110, "two", 70));
    std::string flipped = good;
    host::DurableWriter::Flush();
    flipped[flipped.find("70")] = '9';  // a changed byte no longer matches the line's checksum
    {
        std::ofstream journal(HistoryJournal::FileOf(mia), std::ios::app);
        journal << flipped << "not a record at all\n" << "X\t1\tabcdef01\n" << good << good.substr(0, 20);
    }
    HistoryJournal::Append(mia, Turn(120, "three", 80));
    host::LogCapture log;
    const ChildHistory read = HistoryJournal::Read(mia);
    std::vector<std::string> keys;
    for (const auto& turn : read.Turns()) keys.push_back(turn.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(read.Unreadable(), 4u);
    EXPECT_TRUE(log.Contains("4 line(s) of a child's journal could not be read")) << log.All();
}

TEST_F(HistoryJournalTest, AChildWithoutAJournalHasAnEmptyHistory) {
    const ChildHistory read = HistoryJournal::Read(Child("Leo"));
    EXPECT_TRUE(read.Turns().empty());
    EXPECT_TRUE(read.Sets().empty());
    EXPECT_EQ(read.Unreadable(), 0u);
}

// Years of play stay within the bound: past it the journal is written again folded, the newest
// turns and every set completion kept, and goes on growing from there.
TEST_F(HistoryJournalTest, AFullJournalIsFoldedKeepingTheSetsAndTheNewestTurns) {
    const User mia = Child("Mia");
    HistoryJournal::Append(mia, SetCompletion{At(50), SetId::satipn});
    const size_t perBatch = 2000;
    long long time = 100;
    std::uintmax_t grown = 0;
    const auto size = [&mia] {
        host::DurableWriter::Flush();
        return std::filesystem::file_size(HistoryJournal::FileOf(mia));
    };
    for (std::uintmax_t now = 0; now >= grown; now = size()) {
        grown = now;
        ASSERT_LE(grown, HistoryJournal::MaxBytes + 200 * perBatch);
        std::vector<TurnRecord::Value> batch;
        for (size_t i = 0; i < perBatch; ++i, ++time) {
            batch.emplace_back(Turn(time, "k" + std::to_string(time), std::nullopt, 1));
            batch.emplace_back(LateScore{At(time), "k" + std::to_string(time), static_cast<int>(time % 101)});
        }
        HistoryJournal::Append(mia, batch);
    }
    EXPECT_GT(grown, HistoryJournal::MaxBytes / 2) << "folded only once it was full";
    const auto folded = size();
    EXPECT_LE(folded, HistoryJournal::MaxBytes / 2);
    const ChildHistory read = HistoryJournal::Read(mia);
    EXPECT_EQ(read.Unreadable(), 0u);
    ASSERT_EQ(read.Sets().size(), 1u);
    ASSERT_FALSE(read.Turns().empty());
    EXPECT_EQ(read.Turns().back().time, At(time - 1)) << "the newest turn is kept";
    EXPECT_EQ(read.Turns().back().score, (time - 1) % 101) << "with its late score folded in";
    EXPECT_GT(read.Turns().front().time, At(100)) << "the oldest turns are left out";
    HistoryJournal::Append(mia, Turn(time, "after", 77));
    EXPECT_EQ(HistoryJournal::Read(mia).Turns().back().key, "after");
}

TEST_F(HistoryJournalTest, DeletingAChildDeletesItsHistoryAndNoOtherChilds) {
    UserManager::AddUser("Anna", "a");
    UserManager::AddUser("Ben", "b");
    const auto anna = UserManager::FindUser("Anna"), ben = UserManager::FindUser("Ben");
    HistoryJournal::Append(*anna, Turn(100, "anna's", 60));
    HistoryJournal::Append(*ben, Turn(100, "ben's", 60));
    UserManager::DeleteUser("Anna");
    host::DurableWriter::Flush();
    EXPECT_FALSE(std::filesystem::exists(HistoryJournal::FileOf(*anna)));
    EXPECT_EQ(HistoryJournal::Read(*ben).Turns().size(), 1u);
}

// The lesson in a child process: records turns one at a time, as a lesson does, each numbered on
// from what the journal already holds, and tells the parent each one written, until it is killed.
TEST(HistoryKillChild, RecordTurnsUntilKilled) {
    const char* dir = std::getenv(kKillDirVariable);
    if (!dir) GTEST_SKIP() << "runs only as the child of HistoryKillTest";
    host::Paths::SetDataDir(dir);
    const User mia = Child("Mia");
    long long next = static_cast<long long>(HistoryJournal::Read(mia).Turns().size()) + 1;
    for (;; ++next) {
        HistoryJournal::Append(mia, Turn(1000 + next, std::to_string(next), static_cast<int>(next % 101)));
        host::DurableWriter::Flush();
        const std::string written = std::to_string(next) + "\n";
        if (::write(STDOUT_FILENO, written.data(), written.size()) < 0) return;
    }
}

class HistoryKillTest : public AccountsTest {
  protected:
    // Runs the child above and kills it once it has told of `turns` more turns; the count it told.
    long long RecordAndKill(long long turns) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        setenv(kKillDirVariable, (dir.Path() + "/data").c_str(), 1);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe");
        std::string filter = "--gtest_filter=HistoryKillChild.*";
        char* argv[] = {exe.data(), filter.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
        unsetenv(kKillDirVariable);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        long long told = 0, seen = 0;
        std::string line;
        for (char c; seen < turns && ::read(out[0], &c, 1) == 1;) {
            if (c != '\n') {
                line += c;
                continue;
            }
            // The test program's own lines come first.
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                told = std::stoll(line);
                ++seen;
            }
            line.clear();
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out[0]);
        EXPECT_TRUE(WIFSIGNALED(status));
        return told;
    }
};

// However many times the app is killed while it records, the journal holds every turn it had
// written, in order and each once; at most the turn in flight is lost.
TEST_F(HistoryKillTest, AHistoryWrittenAcrossKillsReadsBackWhole) {
    long long told = 0;
    for (long long turns : {40, 15, 25}) told = RecordAndKill(turns);
    ASSERT_GT(told, 0);
    const ChildHistory read = HistoryJournal::Read(Child("Mia"));
    ASSERT_GE(static_cast<long long>(read.Turns().size()), told);
    for (size_t i = 0; i < read.Turns().size(); ++i) {
        ASSERT_EQ(read.Turns()[i].key, std::to_string(i + 1)) << "turn " << i + 1 << " is there, once, in its place";
        EXPECT_EQ(read.Turns()[i].score, static_cast<int>((i + 1) % 101));
    }
    EXPECT_LE(read.Unreadable(), 3u) << "only a line torn by a kill may be left out";
}

}  // namespace
