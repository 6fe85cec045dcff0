#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYRecorder.h"
#include "assessment/KYSettings.h"
#include "content/ContentManager.h"
#include "content/DefaultWords.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/core/Behaviour.h"
#include "host/ui/Button.h"
#include "host/ui/HoldButton.h"
#include "host/ui/UiDriver.h"
#include "host/util/Analytics.h"
#include "lesson/phonics/PhonicsScene.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "support/LocalHttpServer.h"

// An assessment service that answers every upload with the status and body of the moment, or
// as a handler of the test decides (which may stall).
class FakeAssessment {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeAssessment() {
        server.Routes().Post("/v1/speech/verification",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 Handler custom;
                                 {
                                     std::lock_guard lock(mutex);
                                     ++uploads;
                                     response.status = status;
                                     response.set_content(body, "application/json");
                                     custom = handler;
                                 }
                                 if (custom) custom(request, response);
                             });
        server.Start();
    }
    void Answer(int newStatus, std::string newBody) {
        std::lock_guard lock(mutex);
        status = newStatus;
        body = std::move(newBody);
    }
    // A scored answer of the shape the service gives.
    static std::string Scored(float score) {
        return nlohmann::json{{"result_id", "r1"}, {"results", {{{"category", "word"}, {"hypothesis_score", score}}}}}
            .dump();
    }
    void Score(float score) { Answer(200, Scored(score)); }
    void Handle(Handler custom) {
        std::lock_guard lock(mutex);
        handler = std::move(custom);
    }
    int Uploads() {
        std::lock_guard lock(mutex);
        return uploads;
    }
    std::string Url() const { return server.Url("/v1/"); }
    void Stall(std::chrono::milliseconds duration) const { server.Stall(duration); }

  private:
    std::mutex mutex;
    int status = 200;
    std::string body;
    Handler handler;
    int uploads = 0;
    zibbo::testsupport::LocalHttpServer server;
};

// What the child heard, in order: the narrator's lines ("Audio/VO/great"), Zibbo's sounds
// ("Audio/Zibbo/nodding", "Audio/Phones/s") and what the lesson played itself ("word"), each
// noted in the frame it started.
class Journal : public host::Behaviour {
  public:
    std::vector<std::string> heard;

    // The narrator's lines and Zibbo's sounds (by their last path part), without the words.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : heard) {
            if (entry.starts_with("Audio/VO/") || entry.starts_with("Audio/Zibbo/") ||
                entry.starts_with("Audio/Phones/"))
                lines.push_back(entry.substr(entry.rfind('/') + 1));
        }
        return lines;
    }
    size_t Count(const std::string& entry) const { return std::count(heard.begin(), heard.end(), entry); }

  protected:
    void OnFrame() override {
        if (VOManager::instance) Watch(*VOManager::instance->audioSource, vo);
        if (ZibboAnimationManager::instance) Watch(*ZibboAnimationManager::instance->audioSource, mascot);
        auto lessons = host::HostObject::FindObjectsOfType<PhonicsScene>();
        if (!lessons.empty()) Watch(*lessons.front()->playbackSource, playback, "word");
    }

  private:
    struct Seen {
        const host::AudioClip* clip = nullptr;
        float time = 0;
        bool playing = false;
    };
    // A start is a new clip playing, or the same one starting over.
    void Watch(const host::AudioSource& source, Seen& seen, const std::string& label = "") {
        const bool playing = source.IsPlaying() && source.Clip();
        const bool started =
            playing && (source.Clip().get() != seen.clip || !seen.playing || source.Time() < seen.time);
        if (started) heard.push_back(label.empty() ? source.Clip()->Name() : label);
        seen = {source.Clip().get(), source.Time(), playing};
    }
    Seen vo, mascot, playback;
};

// The lesson scene with a child's profile at the local assessment service, the set dealt from the
// packaged words (whose clips are flite's speech, what the child "says"), and the child played
// through the widgets: Next, then hold the record button, speak into the scripted microphone, let go.
class LessonTest : public SceneTest {
  protected:
    static constexpr const char* kNext = "LessonCanvas/LessonArea/Board/Next";
    static constexpr const char* kRecord = "LessonCanvas/LessonArea/Board/RecordButton";

    LessonTest() {
        KrelbyLabs::KYSettings::ResetToDefaults();
        UseAssessmentService(services->AssessmentUrl());
        host::BuildSettings::Set("makerUrl", services->MakerUrl());
        UserManager::AddUser("Mia", services->ChildToken("Mia"));
        host::Analytics::SetSink([this](const std::string& name, const nlohmann::json& values) {
            events.push_back({name, values});
        });
        auto& watcher = host::HostObject::Create("Journal");
        host::HostObject::DontDestroyOnLoad(watcher);
        journal = &watcher.AddComponent<Journal>();
    }
    ~LessonTest() override { host::Analytics::SetSink(nullptr); }

    void UseAssessmentService(const std::string& url) {
        KrelbyLabs::KYSettings::SetApiURL(url);
        KrelbyLabs::KYSettings::SetAppKey(services->Settings().appKey);
    }

    // The set as the intro leaves it: `id`'s phonics shuffled, each with its own packaged word.
    static void DealSet(SetId id = SetId::satipn) {
        auto set = ContentManager::Instance()->GetSet(id)->ShuffleSet();
        const auto packaged = DefaultWords::Load();
        for (size_t i = 0; i < Set::Size; ++i) {
            const auto phonic = (set->phonics[i] | 0).Value();
            auto word = std::find_if(packaged.begin(), packaged.end(), [&](const WordPtr& w) {
                return (w->Phonics().Value() & phonic) != 0 &&
                       std::find(set->words.begin(), set->words.end(), w) == set->words.end();
            });
            set->words[i] = word != packaged.end() ? *word : nullptr;
        }
        PhonicsIntro::currentSet = set;
    }

    // Deals the set and opens the lesson.
    PhonicsScene& StartLesson(SetId id = SetId::satipn) {
        DealSet(id);
        Load("Phonics");
        return *Lesson();
    }

    static PhonicsScene* Lesson() {
        auto found = host::HostObject::FindObjectsOfType<PhonicsScene>();
        return found.empty() ? nullptr : found.front();
    }
    static bool Armed() { return host::UiDriver::IsVisible(kRecord) && Lesson()->recordButton->IsInteractable(); }
    static std::string WordClip(const WordPtr& word) {
        return (host::Paths::ResourceDir() / ("Audio/Words/" + word->Text() + ".wav")).string();
    }
    static const WordPtr& CurrentWord() {
        return PhonicsIntro::currentSet->words[static_cast<size_t>(Lesson()->PhonicIndex())];
    }
    std::string CurrentWordClip() const { return WordClip(CurrentWord()); }
    // What the child says for the word on show: its packaged clip, flite's speech.
    virtual std::string SpokenWord() { return CurrentWordClip(); }

    // Waits for Next after the phonic and presses it.
    void PressNext() {
        ASSERT_TRUE(host.RunUntil([] { return host::UiDriver::IsVisible(kNext); }, 60)) << "Next never came";
        const auto click = host::UiDriver::Click(kNext);
        ASSERT_TRUE(click) << click.reason;
    }
    void WaitUntilArmed() { ASSERT_TRUE(host.RunUntil(Armed, 60)) << "the record button was never armed"; }
    // A lesson armed at its first word, once the looping microphone buffer has wrapped; no prompt
    // restarts the microphone meanwhile.
    void ArmAfterTheBufferWrapped() {
        StartLesson().promptTimeout = 100;
        PressNext();
        WaitUntilArmed();
        host.RunSeconds(KrelbyLabs::KYSettings::BufferSize());
    }

    // Holds the button while `wav` is heard (at least `minHold` seconds), then lets go.
    void Say(const std::string& wav, double minHold = 1.3) {
        const auto press = host::UiDriver::Press(kRecord);
        ASSERT_TRUE(press) << press.reason;
        const double pressed = host::GameClock::Time();
        ASSERT_TRUE(Mic().SpeakWav(wav)) << wav;
        host.RunUntil([&] { return Mic().PendingSpeechSeconds() <= 0; }, 30);
        host.RunSeconds(std::max(0.3, minHold - (host::GameClock::Time() - pressed)));
        ASSERT_TRUE(host::UiDriver::Release(kRecord));
    }
    void Hold(double seconds) {
        ASSERT_TRUE(host::UiDriver::Press(kRecord));
        host.RunSeconds(seconds);
        host::UiDriver::Release(kRecord);
    }

    enum class Outcome { MovedOn, Retry, Stuck };
    // After a release: the lesson went on to the next phonic, or armed the button again for a retry.
    Outcome AwaitFeedback() {
        const int index = Lesson()->PhonicIndex();
        const bool ended =
            host.RunUntilReal([&] { return !Lesson() || Lesson()->PhonicIndex() != index || Armed(); }, 60);
        if (!ended) return Outcome::Stuck;
        return Lesson() && Lesson()->PhonicIndex() == index ? Outcome::Retry : Outcome::MovedOn;
    }

    // One phonic: Next, then the word said back (again after a retry) until the lesson moves on.
    std::vector<Outcome> PlayPhonic() {
        std::vector<Outcome> outcomes;
        PressNext();
        do {
            WaitUntilArmed();
            Say(SpokenWord());
            outcomes.push_back(AwaitFeedback());
        } while (outcomes.back() == Outcome::Retry && !HasFailure());
        return outcomes;
    }
    static bool HasFailure() { return ::testing::Test::HasFailure(); }
    // The running host's microphone (a restart makes a new one).
    static host::HeadlessAudioBackend& Mic() { return *host::Audio::Headless(); }
    // The rest of the set, said back word by word, up to the reward game.
    void FinishSet(const std::string& reward = "FunnyFaces") {
        while (Lesson() && Lesson()->PhonicIndex() < Set::Size && !HasFailure()) PlayPhonic();
        ASSERT_TRUE(RunUntilScene(reward, 60)) << host::SceneManager::ActiveSceneName();
    }

    size_t EventCount(const std::string& name) const {
        return std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.first == name; });
    }
    std::string UserFolder() const { return DataDir() + "/" + UserManager::CurrentUser()->FolderName(); }
    static std::string DataDir() { return host::Paths::DataDir().string(); }
    // The profile as the store holds it.
    static nlohmann::json StoredProfile() {
        auto users = nlohmann::json::parse(host::Prefs::GetString(UserManager::UsersKey, "[]"));
        return users.empty() ? nlohmann::json::object() : users.front();
    }

    Journal* journal = nullptr;
    std::vector<std::pair<std::string, nlohmann::json>> events;
};
