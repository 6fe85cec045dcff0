/*
 * Drives TTSManager from a request for spoken text to the clip or failure it raises, over real
 * HTTP to servers on this machine. The fixture subscribes to both outcomes and counts them, and
 * Speak runs the host until that count rises. One test uses the full local services, while the
 * others that send requests script the endpoint to choose its status and body and to read back the
 * request targets. Clips are also played through the headless mixer, and the data folder is
 * checked for leftover files.
 */
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "ContentTestSupport.h"
#include "content/Mp3Encoder.h"
#include "content/SpeechAnswerWriter.h"
#include "content/TTSManager.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/core/Log.h"
#include "support/LocalHttpServer.h"
#include "support/LocalServices.h"

using content_test::ContentTest;

namespace {

// Records the latest outcome of a download. Success and failure both raise answers, so waiting on
// that count ends either way. Neither clip nor failed is cleared between requests, so a test that
// makes several must reset them or compare with an earlier value.
class TTSManagerTest : public ContentTest {
  protected:
    TTSManagerTest() {
        TTSManager::OnClipDownloaded.Subscribe([this](const std::shared_ptr<host::AudioClip>& c, const std::string&) {
            clip = c;
            ++answers;
        });
        TTSManager::OnClipDownloadFailed.Subscribe([this] {
            failed = true;
            ++answers;
        });
    }
    // True means that an answer came, not that it was a clip, so callers still check clip or
    // failed. The count is taken before the request, so earlier answers don't end the wait.
    bool Speak(const std::string& text) {
        int before = answers;
        TTSManager::DownloadAudio(text, Quorvel::Locale::EN);
        return host.RunUntilReal([&] { return answers > before; }, 20);
    }
    // A folder that was never created counts as zero files, since iterating over a missing folder
    // would throw.
    int TemporaryFiles() const {
        auto dir = host::Paths::DataDir() / "wavs";
        if (!std::filesystem::exists(dir)) return 0;
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

    // Plays the clip through the headless mixer: it sounds for about its length, then stops.
    void ExpectPlaysAudibly(const std::shared_ptr<host::AudioClip>& spoken) {
        auto* output = host::Audio::Headless();
        ASSERT_TRUE(output);
        // Drops what was mixed before, so the peak measured below comes from this clip alone.
        output->ClearOutput();
        auto& source = host::HostObject::Create("Speaker").AddComponent<host::AudioSource>();
        source.SetClip(spoken);
        source.Play();
        // For a clip of 0.6 s the source is checked at 0.3 s, when it must still play, and at 0.8
        // s, when it must have stopped; the extra 0.2 s is a margin after the end.
        host.RunSeconds(spoken->Length() * 0.5);
        EXPECT_TRUE(source.IsPlaying());
        host.RunSeconds(spoken->Length() * 0.5 + 0.2);
        EXPECT_FALSE(source.IsPlaying());
        float peak = 0;
        for (float sample : output->Output()) peak = std::max(peak, std::abs(sample));
        EXPECT_GT(peak, 0.05f);
    }

    std::shared_ptr<host::AudioClip> clip;
    bool failed = false;
    int answers = 0;
};

// A speech endpoint whose answer the test sets; it keeps the request targets it got.
class ScriptedSpeech {
  public:
    // The route is registered before the server starts, so the first request already finds it.
    // Until Answer is called it replies with status 500, which is enough for tests that look only
    // at what was sent.
    ScriptedSpeech() {
        server.Routes().Get("/quorvel/tts", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on a server thread while the test sets answers and reads targets on
            // its own, so the shared fields are touched under this lock.
            std::lock_guard lock(mutex);
            targets.push_back(request.target);
            authorization = request.get_header_value("Authorization");
            response.status = status;
            response.set_content(body, "application/json");
        });
        server.Start();
        Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
    }
    void Answer(int answerStatus, std::string answerBody) {
        std::lock_guard lock(mutex);
        status = answerStatus;
        body = std::move(answerBody);
    }
    // Returns a copy made under the lock, so the caller can compare it while further requests
    // arrive.
    std::vector<std::string> Targets() {
        std::lock_guard lock(mutex);
        return targets;
    }
    std::string Authorization() {
        std::lock_guard lock(mutex);
        return authorization;
    }

  private:
    zibbo::testsupport::LocalHttpServer server;
    std::mutex mutex;
    int status = 500;
    std::string body = "{}";
    std::vector<std::string> targets;
    std::string authorization;
};

TEST_F(TTSManagerTest, SpeaksAWordThroughTheLocalServicesAndLeavesNoFileBehind) {
    zibbo::testsupport::LocalServices services;
    Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
    ASSERT_TRUE(Speak("cat"));
    ASSERT_TRUE(clip) << "the download failed";
    EXPECT_GT(clip->Length(), 0.3f);
    EXPECT_LT(clip->Length(), 1.5f);
    // Kept as a number because the next Speak replaces clip.
    auto word = clip->Length();
    ExpectPlaysAudibly(clip);

    ASSERT_TRUE(Speak("the cat sat on the mat in the sun"));
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->Length(), word * 3) << "a sentence lasts several times a word";
    EXPECT_LT(clip->Length(), 5.0f);
    EXPECT_EQ(TemporaryFiles(), 0);
}

// The endpoint still answers 500 here, and Speak returns true on failures too. Speak passes
// Locale::EN each time, yet the second request asks for Celine: the voice comes from SetVoice, not
// from the argument. CN gets Salli, the same voice as when none was set.
TEST_F(TTSManagerTest, TextIsFormEncodedAndTheVoiceFollowsTheLanguage) {
    ScriptedSpeech endpoint;
    ASSERT_TRUE(Speak("a cat"));
    TTSManager::SetVoice(Quorvel::Locale::FR);
    ASSERT_TRUE(Speak("say \"hi\" & 'bye'\nna\xC3\xAFve"));
    TTSManager::SetVoice(Quorvel::Locale::CN);
    ASSERT_TRUE(Speak("x"));
    EXPECT_EQ(endpoint.Targets(), (std::vector<std::string>{
                                      "/quorvel/tts?text=a+cat&voice=Salli",
                                      "/quorvel/tts?text=say+%22hi%22+%26+%27bye%27%0Ana%C3%AFve&voice=Celine",
                                      "/quorvel/tts?text=x&voice=Salli",
                                  }));
    // The leading blank of the header value does not survive HTTP's own trimming.
    EXPECT_EQ(endpoint.Authorization(), "Basic " + Quorvel::QVSettings::QuorvelCredentials());
}

// Covers an HTTP error, a body that can't be parsed, bodies without bytes, and bytes that aren't
// MP3. Each must raise the failure event, log its reason and leave no temporary file.
TEST_F(TTSManagerTest, UnusableAnswersRaiseTheFailureAndLeaveNoFile) {
    ScriptedSpeech endpoint;
    std::string notMp3 = "{\"data\":[";
    // Writes 4000 numbers that cycle from 1 to 200. The value 255, with which an MP3 frame header
    // starts, never occurs, so the JSON is good but holds no MP3 frame. The last element is
    // followed by the closing brackets instead of a comma.
    for (int i = 0; i < 4000; ++i) notMp3 += std::to_string(i % 200 + 1) + (i < 3999 ? "," : "]}");
    struct Case {
        int status;
        std::string body;
        std::string log;
    };
    for (const auto& [status, body, line] : std::vector<Case>{
             {500, "{\"error\":\"down\"}", "Could not retrieve audio from TTS endpoint - Error code: 500"},
             {200, "not json", "Could not encode audio - Error code: 200; message: the answer is not JSON"},
             {200, "{\"data\":[]}",
              "Could not encode audio - Error code: 200; message: the answer holds no audio bytes"},
             {200, "{\"other\":[1,2]}",
              "Could not encode audio - Error code: 200; message: the answer holds no audio bytes"},
             {200, notMp3, "Could not encode audio - Error code: 200"},
         }) {
        endpoint.Answer(status, body);
        // Both are reset for each case, or the outcome of the case before would satisfy the
        // checks.
        failed = false;
        clip = nullptr;
        host::LogCapture log;
        ASSERT_TRUE(Speak("cat")) << body.substr(0, 20);
        EXPECT_TRUE(failed) << body.substr(0, 20);
        EXPECT_FALSE(clip);
        EXPECT_TRUE(log.Contains(line)) << log.All();
        EXPECT_EQ(TemporaryFiles(), 0) << body.substr(0, 20);
    }
}

// The answer for half a second of a tone, as the services write it.
std::string ToneAnswer() {
    // 8000 samples at 16000 per second make the half second. A step of 0.2 radians per sample is
    // about 509 Hz, and the peak of 8000 is about a quarter of the 16-bit range.
    std::vector<int16_t> pcm(8000);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(0.2 * static_cast<double>(i)));
    return zibbo::services::WriteSpeechAnswer(zibbo::services::Mp3Encoder::Encode(pcm, 16000));
}

TEST_F(TTSManagerTest, ATextSpokenAgainInTheSameVoiceGetsTheKeptClipInTheNextFrame) {
    ScriptedSpeech endpoint;
    endpoint.Answer(200, ToneAnswer());
    ASSERT_TRUE(Speak("cat"));
    const auto first = clip;
    ASSERT_TRUE(first);

    // DownloadAudio is called directly instead of through Speak, because Speak runs frames and
    // would hide whether the answer came at once or a frame later.
    const int before = answers;
    TTSManager::DownloadAudio("cat", Quorvel::Locale::EN);
    EXPECT_EQ(answers, before) << "a kept clip comes a frame later, as a downloaded one does";
    host.RunFrames(1);
    EXPECT_EQ(answers, before + 1);
    EXPECT_EQ(clip, first);

    // The same text in another voice must not get the kept clip. Three requests for "cat"
    // therefore reach the endpoint as two, one for each voice.
    TTSManager::SetVoice(Quorvel::Locale::FR);
    ASSERT_TRUE(Speak("cat"));
    EXPECT_NE(clip, first);
    EXPECT_EQ(endpoint.Targets(), (std::vector<std::string>{"/quorvel/tts?text=cat&voice=Salli",
                                                            "/quorvel/tts?text=cat&voice=Celine"}));
}

// Only a success may be kept: if the failure were remembered, the second request would not reach
// the endpoint and its target count would stay at 1.
TEST_F(TTSManagerTest, AFailedTextIsAskedForAgain) {
    ScriptedSpeech endpoint;
    endpoint.Answer(500, "{}");
    ASSERT_TRUE(Speak("dog"));
    EXPECT_TRUE(failed);
    endpoint.Answer(200, ToneAnswer());
    ASSERT_TRUE(Speak("dog"));
    EXPECT_TRUE(clip);
    EXPECT_EQ(endpoint.Targets().size(), 2u);
}

TEST_F(TTSManagerTest, WithoutASubscriberNothingIsRequested) {
    ScriptedSpeech endpoint;
    // Removes the fixture's own subscription, so nobody is left to receive a clip.
    TTSManager::OnClipDownloaded.Clear();
    host::LogCapture log;
    TTSManager::DownloadAudio("cat", Quorvel::Locale::EN);
    // Gives a request that was wrongly sent some frames in which to show up.
    host.RunFrames(30);
    EXPECT_TRUE(endpoint.Targets().empty());
    EXPECT_TRUE(log.Contains("You must attach a function to the OnClipDownloaded delegate to retrieve the audio file"));
}

TEST_F(TTSManagerTest, InstanceIsCreatedOnceAndKeptAcrossScenes) {
    auto& manager = TTSManager::Instance();
    EXPECT_EQ(&TTSManager::Instance(), &manager);
    EXPECT_EQ(manager.Object().Name(), "_TTSManager");
    EXPECT_TRUE(manager.Object().IsPersistent());
    // A second manager on another object must give way to the first. Its component is gone after a
    // frame, while the object stays and the static pointer still names the first manager.
    auto& another = host::HostObject::Create("Another");
    another.AddComponent<TTSManager>();
    host.RunFrames(1);
    EXPECT_EQ(another.GetComponent<TTSManager>(), nullptr);
    EXPECT_EQ(TTSManager::instance, &manager);
}

}  // namespace
