/*
 * Times how long animated figures take to step and draw, and how much memory they hold. One
 * benchmark steps a bare animator over a generated clip; the others run a talking mascot through a
 * headless host, drawn, undrawn or weighed. Those share TalkingStage, whose constructor builds the
 * scene, starts the speech and runs the host for a second before any timing begins. Its figure
 * pointer stays null when the scene could not be built.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/stage/Figure.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"
#include "support/MascotScene.h"
#include "support/SpeechFixture.h"

namespace {

// 100 parts, each turned, scaled and moved by a looping clip of five keys per track.
void BM_AnimatorStep100Parts(benchmark::State& state) {
    host::HeadlessHost host;
    auto& canvas = host::UiFactory::CreateCanvas("Canvas");
    auto& figure = host::UiFactory::CreateEmpty(canvas.Object(), "Figure");
    std::string tracks;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Part" + std::to_string(i);
        host::UiFactory::CreateImage(figure, name);
        // Builds one JSON object member per part: the comma goes before every part but the first,
        // so the joined text needs no trimming.
        tracks += (i ? ",\"" : "\"") + name +
                  R"(": {"rotation": [[0, 0], [0.5, 20, "backOut"], [1, -10], [1.5, 15], [2, 0]],
                         "scale": [[0, 1], [0.5, 1.1], [1, 0.9], [1.5, 1.05], [2, 1]],
                         "y": [[0, 0], [0.5, 12, "out"], [1, 0, "in"], [1.5, 6], [2, 0]]})";
    }
    const std::string clip = R"({"length": 2, "loop": true, "tracks": {)" + tracks + "}}";
    std::string error;
    // The loader ignores the clip name it is given, as the single state needs just this one clip.
    // A parse failure leaves the controller null and its reason in error.
    auto controller = host::AnimatorController::Parse(
        R"({"layers": [{"name": "Body", "default": "move", "states": {"move": {"clip": "move"}}}]})", "bench",
        [&](const std::string&, std::string& e) { return host::AnimationClip::Parse(clip, "move", e); }, error);
    if (!controller) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& animator = figure.AddComponent<host::Animator>();
    animator.SetController(controller);
    // One step before the loop keeps first-step work out of the timing.
    animator.Step(0.01f);
    // At 1/60 s a step, the 2 s clip comes round every 120 iterations, so long runs cover all its
    // keys.
    for (auto _ : state) animator.Step(1.0f / 60);
}
BENCHMARK(BM_AnimatorStep100Parts)->Unit(benchmark::kMicrosecond);

// Zibbo on a 1280 × 720 stage saying a line (real speech, looped), as the lesson shows him.
struct TalkingStage {
    TalkingStage() {
        zibbo = zibbo::testsupport::MascotScene::Build({1280, 720}, {1920, 1080}, {0.3f, 0.08f}, 620).zibbo;
        if (!zibbo) return;
        using zibbo::testsupport::SpeechFixture;
        auto speech = SpeechFixture::ToFloat(SpeechFixture::Spoken("Listen to what Zibbo says and then say it back"));
        zibbo->Voice().SetClip(host::AudioClip::FromSamples("line", speech, 1, 16000));
        // Looping keeps the voice sounding however many iterations the library chooses.
        zibbo->Voice().SetLoop(true);
        zibbo->Voice().Play();
        host.RunSeconds(1);
    }

    host::HeadlessHost host;
    host::Figure* zibbo = nullptr;
};

void BM_MascotStageFrameTalking(benchmark::State& state) {
    TalkingStage stage;
    if (!stage.zibbo) {
        state.SkipWithError("Zibbo could not be built");
        return;
    }
    host::OffscreenTarget target(1280, 720);
    // The first draw is untimed, so filling the picture caches is not counted.
    host::UiSystem::Draw(target.Draw());
    for (auto _ : state) {
        stage.host.RunFrames(1);
        host::UiSystem::Draw(target.Draw());
    }
}
BENCHMARK(BM_MascotStageFrameTalking)->Unit(benchmark::kMillisecond);

// The same frame without drawing: what the stage costs the frame loop.
void BM_MascotStageStepTalking(benchmark::State& state) {
    TalkingStage stage;
    for (auto _ : state) stage.host.RunFrames(1);
}
BENCHMARK(BM_MascotStageStepTalking)->Unit(benchmark::kMicrosecond);

// Finds the VmRSS line and skips its six-character label; stol passes over the blanks and stops at
// the unit, so "VmRSS:  51200 kB" gives 51200. Without the file or the line it gives 0.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Memory of the process with the stage up and drawn for a second (pictures at both sizes, their
// premultiplied copies): run it alone (--benchmark_filter=Resident), as other benchmarks leave
// memory behind.
void BM_MascotStageResidentMemory(benchmark::State& state) {
    // Read before the stage exists, so the difference below covers the stage, the target and
    // whatever drawing allocates.
    const long before = ResidentKilobytes();
    TalkingStage stage;
    host::OffscreenTarget target(1280, 720);
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            stage.host.RunFrames(1);
            host::UiSystem::Draw(target.Draw());
        }
    }
    // Read while stage and target are still alive; 51200 kB shows as 50.
    state.counters["rss_MB"] = ResidentKilobytes() / 1024.0;
    state.counters["stage_MB"] = (ResidentKilobytes() - before) / 1024.0;
}
// A fixed count stops the library from calling the function repeatedly to settle on one, which
// would raise the starting figure.
BENCHMARK(BM_MascotStageResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
