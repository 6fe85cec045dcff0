/*
 * Runs one recording through the whole client against local services: sign-in, child registration,
 * microphone, clip, saved file, upload queue, score, and a later fetch of the stored result. Each
 * stage feeds the next, so the token from ChildToken() and the clip from RecordWord() must exist
 * before an entry can be queued. The client answers through events while frames run, and Await()
 * turns such an answer into a value the test can check. The account is created in the constructor
 * because sign-in needs it.
 */
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CommTestSupport.h"
#include "assessment/KYRecorder.h"
#include "host/audio/Audio.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "server/AssessmentStore.h"
#include "support/LocalServices.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::KYFileManager;
using KrelbyLabs::KYRecorder;
using zibbo::testsupport::SpeechFixture;

namespace {

class EndToEndTest : public comm_test::CommTest {
  protected:
    // The member `services` is built before this body runs, so its database, address and app key
    // are ready here. The settings must point at it before the first client call.
    EndToEndTest() {
        zibbo::services::AssessmentStore(services.Db())
            .CreateAccount(zibbo::services::AccountKind::Group, "parent@example.org", "family-pw", "", "", true);
        KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    }

    template <typename Event, typename Value>
    void Await(Event& event, std::optional<Value>& answer) {
        auto subscription = event.Listen([&answer](Value value) { answer = std::move(value); });
        // A failed ASSERT leaves only this helper, not its caller, so callers still have to check
        // that the optional holds a value. The 20 is the limit for the wait.
        ASSERT_TRUE(host.RunUntilReal([&] { return answer.has_value(); }, 20));
    }

    // Signs the family in, registers the child and returns the child's token, all through the client.
    std::string ChildToken() {
        std::optional<std::string> login, users;
        std::optional<bool> created;
        KYCommunicationsManager::Authenticate("parent@example.org", "family-pw", KrelbyLabs::UserType::Group);
        Await(KYCommunicationsManager::OnLoginComplete, login);
        KYCommunicationsManager::CreateUser("Anna", "5");
        Await(KYCommunicationsManager::OnUserCreated, created);
        KYCommunicationsManager::FetchUserList();
        Await(KYCommunicationsManager::OnUsersFetched, users);
        // Without a user list there is nothing to parse. The empty string then stops the test at
        // its own check of the token.
        if (!users) return {};
        return nlohmann::json::parse(*users).at("users").at(0).at("user_token");
    }

    // Presses, says the word into the scripted microphone, releases and cuts the clip as the lesson does.
    std::shared_ptr<host::AudioClip> RecordWord(const std::string& word) {
        host::HostObject::Create("Recorder").AddComponent<KYRecorder>();
        host.RunFrames(1);
        KYRecorder::StartRecording(true, 0);
        host.RunFrames(10);
        int press = KYRecorder::CurrentSample();
        auto& mic = *host::Audio::Headless();
        mic.Speak(SpeechFixture::ToFloat(SpeechFixture::Spoken(word)), 16000);
        host.RunUntil([&] { return mic.PendingSpeechSeconds() <= 0; }, 10);
        host.RunSeconds(0.5);
        int release = KYRecorder::CurrentSample();
        // The cut starts 8000 samples before the press so that the beginning of the word is not
        // lost. A press at sample 5000 would give -3000, which max() raises to 0.
        return KYRecorder::ExtractClipFromBuffer(std::max(0, press - 8000), release);
    }

    zibbo::testsupport::LocalServices services;
};

TEST_F(EndToEndTest, ARecordedWordIsSavedQueuedUploadedAndScored) {
    std::string token = ChildToken();
    ASSERT_FALSE(token.empty());
    auto clip = RecordWord("cat");
    ASSERT_TRUE(clip);

    std::optional<std::string> address;
    KYFileManager::OnFileSaved.Subscribe([&](std::string saved) { address = saved; });
    KYFileManager::SaveFile(clip, "Anna", "cat" + std::to_string(static_cast<int>(host::GameClock::Time())), true, 0,
                            0);
    host.RunFrames(1);
    ASSERT_TRUE(address.has_value());
    ASSERT_TRUE(std::filesystem::exists(address->substr(7)));

    KrelbyLabs::QueueEntry entry;
    entry.path = *address;
    entry.type = KrelbyLabs::SampleType::Sentence;
    entry.subjects = {"cat"};
    entry.userName = "Anna";
    entry.userToken = token;
    // Asks the queue to remove the saved file after the upload, which the check on the vanished
    // file below relies on.
    entry.deleteFileAfterUpload = true;
    auto& got = CollectResults();
    int32_t id = KYCommunicationsManager::AddToQueue(entry);
    ASSERT_TRUE(RunUntilResults(1, 30));

    const auto& result = got[0];
    EXPECT_TRUE(result.success) << result.rawResponse;
    EXPECT_EQ(result.responseCode, 200);
    EXPECT_EQ(result.uploadId, id);
    EXPECT_FALSE(result.resultId.empty());
    ASSERT_EQ(result.categories.size(), 1u);
    EXPECT_EQ(result.categories[0].category, "cat");
    EXPECT_GT(result.categories[0].score, 0);
    EXPECT_LE(result.categories[0].score, 100);
    ASSERT_FALSE(result.categories[0].wordBreakdown.empty());
    EXPECT_FALSE(result.categories[0].wordBreakdown[0].phoneBreakdown.empty());
    EXPECT_FALSE(std::filesystem::exists(address->substr(7)));  // the upload copy is gone

    // The service kept the result: it comes back by its sample id.
    std::optional<KrelbyLabs::SubmissionResult> stored;
    // The 5 is a number chosen by the caller. It comes back as uploadId, which ties the answer to
    // this request and not to the earlier upload.
    KYCommunicationsManager::RetrieveResult(5, result.resultId);
    Await(KYCommunicationsManager::OnResultFetched, stored);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->success);
    EXPECT_EQ(stored->uploadId, 5);
    EXPECT_FLOAT_EQ(stored->categories.at(0).score, result.categories[0].score);
}

}  // namespace
