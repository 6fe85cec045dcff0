// The lesson scene as a child plays it against the local services: a frame mid-set while Zibbo
// talks (stepped headless, and drawn at 1280 × 720), the time from letting go of the record
// button to the feedback, and the process's resident size along a lesson.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/backend/FramePacer.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/Canvas.h"
#include "host/ui/HoldButton.h"
#include "host/ui/Text.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/intro/PhonicsIntro.h"
#include "lesson/phonics/PhonicsScene.h"
#include "lesson/voice/ZibboAnimationManager.h"
#include "scenes/PersistentManagers.h"
#include "scenes/Scenes.h"
#include "support/LocalServices.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

namespace {

using zibbo::testsupport::SpeechFixture;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

constexpr const char* kNext = "LessonCanvas/LessonArea/Board/Next";
constexpr const char* kRecord = "LessonCanvas/LessonArea/Board/RecordButton";

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// A child with a token at the local services, its set dealt by the intro from the served words,
// and the lesson open.
class LessonRun {
  public:
    LessonRun() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
        host::Canvas::SetScreenSize(1280, 720);
        host::BuildSettings::Set("wordContentUrl", services->BaseUrl() + "words/content");
        host::BuildSettings::Set("makerUrl", services->MakerUrl());
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        KrelbyLabs::KYSettings::ResetToDefaults();
        KrelbyLabs::KYSettings::SetApiURL(services->AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services->Settings().appKey);
        host::SceneManager::Register("Title", [] { PersistentManagers::Ensure(); });
        Scenes::Register();
        PersistentManagers::Ensure();
        UserManager::AddUser("Mia", services->ChildToken("Mia"));
        host::SceneManager::LoadScene("PhonicsIntro");
        ready = host.RunUntilReal([] { return host::SceneManager::ActiveSceneName() == "Phonics"; }, 60);
    }
    ~LessonRun() {
        host::Network::SetForcedReachability(std::nullopt);
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
    }

    static PhonicsScene* Lesson() {
        auto found = host::HostObject::FindObjectsOfType<PhonicsScene>();
        return found.empty() ? nullptr : found.front();
    }
    static bool Armed() { return host::UiDriver::IsVisible(kRecord) && Lesson()->recordButton->IsInteractable(); }

    // Runs until Next is shown (pressing it when `press`) or the button is armed for the word.
    bool AwaitNextOrArmed() {
        return host.RunUntilReal([] { return !Lesson() || host::UiDriver::IsVisible(kNext) || Armed(); }, 120) &&
               Lesson();
    }
    // Runs until the record button is armed, pressing Next on the way; false when the lesson ended.
    bool AwaitArmed() {
        while (AwaitNextOrArmed()) {
            if (Armed()) return true;
            host::UiDriver::Click(kNext);
            host.RunFrames(1);
        }
        return false;
    }
    // Holds the button while the current word is said, then lets go; the release's wall time.
    std::chrono::steady_clock::time_point SayTheWord() {
        const auto& word = PhonicsIntro::currentSet->words[static_cast<size_t>(Lesson()->PhonicIndex())];
        host::UiDriver::Press(kRecord);
        host::Audio::Headless()->Speak(SpeechFixture::ToFloat(SpeechFixture::Spoken(word->Text())), 16000);
        host.RunSeconds(1.6);
        const auto released = std::chrono::steady_clock::now();
        host::UiDriver::Release(kRecord);
        return released;
    }
    // Runs frames at 60 a second of wall time, as a window does, until the predicate holds.
    bool RunPacedUntil(const std::function<bool()>& predicate, double maxRealSeconds) {
        host::FramePacer pacer(60);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
        while (std::chrono::steady_clock::now() < end) {
            host.RunFrames(1);
            if (predicate()) return true;
            pacer.EndFrame();
        }
        return false;
    }
    // Plays on until the lesson shows Next for phonic `index`.
    bool PlayUntilPhonic(int index) {
        while (AwaitNextOrArmed()) {
            if (host::UiDriver::IsVisible(kNext)) {
                if (Lesson()->PhonicIndex() == index) return true;
                host::UiDriver::Click(kNext);
                host.RunFrames(1);
            } else {
                SayTheWord();
            }
        }
        return false;
    }

    TempDir dir{"zibbo-bench-lesson", TempEnvironment::Redirect};
    std::optional<zibbo::testsupport::LocalServices> services{std::in_place};
    host::HeadlessHost host;
    bool ready = false;
};

// Mid-set (Next waiting on the fourth phonic), Zibbo saying a line over and over.
struct TalkingMidSet {
    TalkingMidSet() {
        if (!run.ready || !run.PlayUntilPhonic(3) || !ZibboAnimationManager::instance) return;
        auto speech = SpeechFixture::ToFloat(SpeechFixture::Spoken("Listen to what Zibbo says and then say it back"));
        auto& voice = *ZibboAnimationManager::instance->audioSource;
        voice.SetClip(host::AudioClip::FromSamples("line", speech, 1, 16000));
        voice.SetLoop(true);
        voice.Play();
        run.host.RunSeconds(1);
        ok = true;
    }
    LessonRun run;
    bool ok = false;
};

// Whether the lesson got there; the benchmark is skipped, saying so, when not.
bool Reached(bool there, benchmark::State& state) {
    if (!there) state.SkipWithError("the lesson did not reach its fourth phonic");
    return there;
}

void BM_LessonFrameMidSetTalking(benchmark::State& state) {
    TalkingMidSet lesson;
    if (!Reached(lesson.ok, state)) return;
    for (auto _ : state) lesson.run.host.RunFrames(1);
}
BENCHMARK(BM_LessonFrameMidSetTalking)->Unit(benchmark::kMicrosecond);

void BM_LessonFrameDrawn1280x720(benchmark::State& state) {
    TalkingMidSet lesson;
    if (!Reached(lesson.ok, state)) return;
    host::OffscreenTarget target(1280, 720);
    host::UiSystem::Draw(target.Draw());
    for (auto _ : state) {
        lesson.run.host.RunFrames(1);
        host::UiSystem::Draw(target.Draw());
    }
}
BENCHMARK(BM_LessonFrameDrawn1280x720)->Unit(benchmark::kMillisecond);

// From the release to the feedback (the word's label coloured by its score), with frames paced at
// 60 a second as a window runs them, so game time is wall time: the child waits the microphone's
// tail of 1 s (game time, the lesson's own) and then what the app takes to save, send and hear the
// score, which is the figure to hold to 250 ms.
void BM_ReleaseToFeedback(benchmark::State& state) {
    LessonRun run;
    if (!run.ready) {
        state.SkipWithError("the intro never reached the lesson");
        return;
    }
    double afterTail = 0, whole = 0;
    for (auto _ : state) {
        if (!run.AwaitArmed()) {
            state.SkipWithError("the lesson ended before every turn was measured");
            return;
        }
        // Painted by the feedback whatever the score, a retry's colour included.
        run.Lesson()->wordLabel->color = host::Color::Clear();
        const auto released = run.SayTheWord();
        const double releasedAt = host::GameClock::Time();
        std::optional<std::chrono::steady_clock::time_point> tailEnd;
        const bool answered = run.RunPacedUntil(
            [&] {
                if (!tailEnd && host::GameClock::Time() - releasedAt >= 1.0) tailEnd = std::chrono::steady_clock::now();
                return !run.Lesson() || run.Lesson()->wordLabel->color != host::Color::Clear();
            },
            30);
        const auto now = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(now - released).count());
        if (!answered || !tailEnd) return state.SkipWithError("no feedback within 30 s");
        afterTail += std::chrono::duration<double, std::milli>(now - *tailEnd).count();
        whole += std::chrono::duration<double, std::milli>(now - released).count();
    }
    const auto turns = static_cast<double>(state.iterations());
    state.counters["after_tail_ms"] = afterTail / turns;
    state.counters["release_to_feedback_ms"] = whole / turns;
}
BENCHMARK(BM_ReleaseToFeedback)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident size once the lesson is open, at its fourth phonic and at the reward game.
void BM_LessonResidentSize(benchmark::State& state) {
    double open = 0, midSet = 0, atTheEnd = 0;
    for (auto _ : state) {
        LessonRun run;
        open = ResidentMegabytes();
        if (!Reached(run.ready && run.PlayUntilPhonic(3), state)) return;
        midSet = ResidentMegabytes();
        run.PlayUntilPhonic(-1);
        atTheEnd = ResidentMegabytes();
    }
    state.counters["rss_lesson_open_MB"] = open;
    state.counters["rss_mid_set_MB"] = midSet;
    state.counters["rss_set_done_MB"] = atTheEnd;
}
BENCHMARK(BM_LessonResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
