#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CommTestSupport.h"
#include "server/AssessmentStore.h"
#include "support/LocalServices.h"

extern char** environ;

using KrelbyLabs::KYCommunicationsManager;

namespace {

constexpr const char* childDirVariable = "ZIBBO_QUEUE_KILL_DIR";
constexpr const char* childUrlVariable = "ZIBBO_QUEUE_KILL_URL";

KrelbyLabs::QueueEntry ChildEntry(const std::string& word) {
    std::string clip = host::Paths::DataDir().string() + "/Anna/" + word + "7.wav";
    std::filesystem::create_directories(host::Paths::DataDir() / "Anna");
    zibbo::testsupport::SpeechFixture::WriteWav(clip, zibbo::testsupport::SpeechFixture::Spoken(word));
    KrelbyLabs::QueueEntry entry;
    entry.path = "file://" + clip;
    entry.type = KrelbyLabs::SampleType::Sentence;
    entry.subjects = {word};
    entry.userName = "Anna";
    entry.userToken = "never-sent-token";
    entry.deleteFileAfterUpload = true;
    return entry;
}

// The app in a child process: uploads one clip (the server scores it, so it leaves the queue), then
// queues another that the server never answers, says so through a marker file and keeps running
// frames until it is killed.
TEST(QueueKillChild, QueueAndWaitToBeKilled) {
    const char* dir = std::getenv(childDirVariable);
    if (!dir) GTEST_SKIP() << "runs only as the child of QueueKillTest";
    host::Paths::SetDataDir(std::string(dir) + "/data");
    host::Prefs::Reload();
    KrelbyLabs::KYSettings::SetApiURL(std::getenv(childUrlVariable));
    host::HeadlessHost host;
    bool scored = false;
    KYCommunicationsManager::OnUploadComplete.Subscribe([&](KrelbyLabs::SubmissionResult result) { scored = result.success; });
    KYCommunicationsManager::AddToQueue(ChildEntry("dog"));
    ASSERT_TRUE(host.RunUntilReal([&] { return scored && KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    KYCommunicationsManager::AddToQueue(ChildEntry("cat"));
    host.RunFrames(5);
    std::ofstream(std::string(dir) + "/queued") << "1";
    host.RunUntilReal([] { return false; }, 60);
}

class QueueKillTest : public comm_test::CommTest {
  protected:
    // Starts this test program again, running only the child test above.
    pid_t SpawnChild(const std::string& stallingUrl) {
        setenv(childDirVariable, dir.Path().c_str(), 1);
        setenv(childUrlVariable, stallingUrl.c_str(), 1);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe");
        std::string filter = "--gtest_filter=QueueKillChild.*";
        char* argv[] = {exe.data(), filter.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
        unsetenv(childDirVariable);
        unsetenv(childUrlVariable);
        return pid;
    }
};

TEST_F(QueueKillTest, AClipQueuedWhenTheAppIsKilledUploadsOnRestartAndAnUploadedOneDoesNot) {
    // The first upload is scored; the next is taken and never answered: the kill comes between its
    // enqueue and its result.
    std::atomic<int> requests = 0;
    comm_test::ScriptedServer stalling([&](const auto&, httplib::Response& response) {
        if (requests++ == 0) return response.set_content(R"({"result_id": "r", "results": []})", "application/json");
        std::this_thread::sleep_for(std::chrono::seconds(3));
    });
    pid_t child = SpawnChild(stalling.ApiUrl());
    std::string marker = dir.Path() + "/queued";
    for (int i = 0; i < 600 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the child never queued its clip";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The next run of the app, against the real service.
    zibbo::testsupport::LocalServices services;
    zibbo::services::AssessmentStore store(services.Db());
    store.CreateAccount(zibbo::services::AccountKind::Group, "p@example.org", "pw", "", "", true);
    auto signIn = store.Authenticate(zibbo::services::AccountKind::Group, "p@example.org", "pw");
    auto anna = store.CreateUser(signIn.accountId, "Anna", "{}");
    ASSERT_TRUE(anna);
    KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    Restart();
    auto queue = KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].subjects, std::vector<std::string>{"cat"});

    // Profiles come in and know the child's token; the service scores and keeps the clip.
    KYCommunicationsManager::SetTokenResolver(
        [&](const std::string& name) { return name == "Anna" ? anna->token : ""; });
    ASSERT_TRUE(host.RunUntilReal([] { return KYCommunicationsManager::Instance().Queue().empty(); }, 30));
    auto scored = store.Results(zibbo::services::ResultQuery{signIn.accountId, anna->token, "cat"});
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(scored[0].at("results").at(0).at("category"), "cat");
    EXPECT_FALSE(std::filesystem::exists(queue[0].path.substr(7)));
}

}  // namespace
