/*
 * Exercises the background writer and its bond with Prefs: queued writes run in order on another
 * thread, and their answers wait for Pump on the caller's side. Flush waits for the writes but
 * delivers no answers, so tests call Flush before reading what a write touched and Pump before
 * reading an answer. Two tests fork, one to show that a child can write for itself and one to kill
 * a child mid-work and check what reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Host.h"
#include "host/util/DurableWriter.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::DurableWriter;
using host::Prefs;
using zibbo::testsupport::TempDir;

class DurableWriterTest : public ::testing::Test {
  protected:
    // The folder is set before the reload, so Prefs drops what it held and reads from this test's
    // own folder.
    DurableWriterTest() {
        host::Paths::SetDataDir(dir.Path());
        Prefs::Reload();
    }
    // Prefs lets go first, while the data folder is still set. The member dir is destroyed after
    // this body, so it outlives both calls.
    ~DurableWriterTest() override {
        Prefs::Reload();
        host::Paths::SetDataDir({});
    }

    TempDir dir{"zibbo-writer"};
};

TEST_F(DurableWriterTest, WritesRunInTheOrderAskedOffTheMainThreadAndAnswerInThatOrderOnlyWhenPumped) {
    const auto main = std::this_thread::get_id();
    std::vector<int> ran;  // touched by the writer only until Flush returns
    std::vector<std::pair<int, bool>> answers;
    bool workedOnMain = false;
    for (int i = 0; i < 5; ++i) {
        DurableWriter::Enqueue(
            [&, i] {
                // The first write is slow, so a second thread or a reordering would show.
                if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                // Written without a lock from the writer's thread, which is sound because the test
                // reads it after Flush has returned.
                workedOnMain = workedOnMain || std::this_thread::get_id() == main;
                ran.push_back(i);
                // Write 3 reports failure; its answer must carry false, and write 4 must still
                // run.
                return i != 3;
            },
            [&, i](bool done) { answers.emplace_back(i, done); });
    }
    // Write 0 sleeps for 30 ms, so the queue cannot have drained yet.
    EXPECT_FALSE(DurableWriter::Written());
    DurableWriter::Flush();
    EXPECT_TRUE(DurableWriter::Written());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(workedOnMain);
    EXPECT_TRUE(answers.empty()) << "answers wait for the frame";
    DurableWriter::Pump();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}, {3, false}, {4, true}}));
}

// The end of a run lets the writes finish and forgets their answers: the objects that asked are gone.
TEST_F(DurableWriterTest, ARunThatEndsFinishesItsWritesAndDropsTheirAnswers) {
    bool written = false, answered = false;
    {
        host::Host run;
        DurableWriter::Enqueue(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Assigns and returns true, so the write counts as done and its answer would have
                // been due.
                return written = true;
            },
            [&](bool) { answered = true; });
    }
    EXPECT_TRUE(written);
    // Without this pump, an answer still waiting in the queue would look the same as a dropped
    // one.
    DurableWriter::Pump();
    EXPECT_FALSE(answered);
}

TEST_F(DurableWriterTest, AForkedChildWritesThroughAThreadOfItsOwn) {
    // Uses the writer in the parent first. A fork copies the calling thread alone, so a child that
    // relied on the parent's writer thread would wait in Flush for ever.
    DurableWriter::Enqueue([] { return true; });
    DurableWriter::Flush();
    const fs::path marker = fs::path(dir.Path()) / "child";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DurableWriter::Enqueue([&] { return host::Paths::WriteFileAtomic(marker, "1"); });
        DurableWriter::Flush();
        // Leaves without running destructors or the test runner's exit code, which belong to the
        // parent; the exit status carries the result.
        _exit(fs::exists(marker) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// In a forked child: writes file i and then a commit naming it under `key`, over and over, until killed.
[[noreturn]] void WriteAndNameUntilKilled(const fs::path& folder, const std::string& key, int readyFd) {
    for (int i = 1;; ++i) {
        const fs::path file = folder / ("clip" + std::to_string(i));
        DurableWriter::Enqueue([file] { return host::Paths::WriteFileAtomic(file, std::string(64 * 1024, 'x')); });
        Prefs::SetInt(key, i);
        Prefs::Save();
        // Tells the parent once three files and their commits have been asked for, so the kill
        // does not land before there is work under way.
        if (i == 3 && write(readyFd, &i, sizeof(i)) != sizeof(i)) _exit(3);
        // Keeps the queue a few writes deep, as a lesson's turn does.
        if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(DurableWriterTest, AKillNeverLeavesACommitNamingAFileAskedForBeforeItButNotWritten) {
    std::mt19937 random{std::random_device{}()};
    for (int round = 0; round < 6; ++round) {
        Prefs::Reload();  // no open SQLite connection may cross the fork
        const std::string name = "round" + std::to_string(round);
        const fs::path folder = fs::path(dir.Path()) / name;
        fs::create_directories(folder);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteAndNameUntilKilled(folder, name, fds[1]);
        }
        // With the parent's write end closed, the read below ends instead of hanging if the child
        // dies before it reports.
        close(fds[1]);
        int ready = 0;
        ASSERT_EQ(read(fds[0], &ready, sizeof(ready)), static_cast<ssize_t>(sizeof(ready)));
        close(fds[0]);
        const int delayMicros = std::uniform_int_distribution<int>(0, 30000)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Prefs::Reload();
        // The newest commit on disk names the last file it vouches for: if it reads 5, clip1 to
        // clip5 must all exist. Files beyond it may exist too, as a file is written before its
        // commit.
        const int last = Prefs::GetInt(name, 0);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delayMicros) + " us");
        for (int i = 1; i <= last; ++i) EXPECT_TRUE(fs::exists(folder / ("clip" + std::to_string(i)))) << i;
    }
}

}  // namespace
