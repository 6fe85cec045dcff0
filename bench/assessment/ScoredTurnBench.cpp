#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYFileManager.h"
#include "assessment/KYSettings.h"
#include "host/audio/AudioClip.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/Log.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/LocalServices.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::KYFileManager;
using KrelbyLabs::SubmissionResult;
using zibbo::testsupport::SpeechFixture;

namespace {

constexpr int kRate = 16000;
constexpr double kRoomFloor = 0.001;  // about -60 dBFS

struct Item {
    const char* clip;  // a packaged clip, as the child says it
    const char* subject;
    KrelbyLabs::SampleType type;
};

// Short and long words and a held phonic.
const Item kItems[] = {{"Audio/Words/cat", "cat", KrelbyLabs::SampleType::Sentence},
                       {"Audio/Words/jellyfish", "jellyfish", KrelbyLabs::SampleType::Sentence},
                       {"Audio/Phones/sh", "sh", KrelbyLabs::SampleType::Phonic}};

// What the lesson cuts from the microphone's buffer: half a second before the press, the sound, and the
// second it waits after the release before it stops the capture, all over a quiet room's floor.
std::shared_ptr<host::AudioClip> Recording(const std::vector<int16_t>& sound) {
    std::vector<int16_t> pcm = SpeechFixture::Silence(0.5);
    pcm.insert(pcm.end(), sound.begin(), sound.end());
    pcm.resize(pcm.size() + kRate, 0);
    const std::vector<int16_t> floor = SpeechFixture::Noise(static_cast<double>(pcm.size()) / kRate, kRate, kRoomFloor);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(pcm[i] + floor[i]);
    return host::AudioClip::FromSamples("recording", SpeechFixture::ToFloat(pcm), 1, kRate);
}

// The part of release-to-feedback after the capture stops, item by item (bench_lesson times the whole turn
// with a spoken word): the clip trimmed and saved twice (the gallery's copy and the upload's), queued,
// posted to the local service, scored there, and the answer parsed into the result the lesson gives its
// feedback from.
void BM_StoppedCaptureToScore(benchmark::State& state) {
    const Item& item = kItems[state.range(0)];
    zibbo::testsupport::TempDir dir("zibbo-bench-scored-turn", zibbo::testsupport::TempEnvironment::Redirect);
    host::Paths::SetDataDir(dir.Path() + "/data");
    host::Prefs::Reload();
    host::Log::SetStderrLevel(host::LogLevel::Error);
    KrelbyLabs::KYSettings::SetDebugOutput(0);
    zibbo::testsupport::LocalServices services;
    KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    const std::string token = services.ChildToken("Anna");
    host::HeadlessHost host;
    const auto recording = Recording(SpeechFixture::Packaged(item.clip));

    std::optional<std::string> saved;
    std::optional<SubmissionResult> result;
    auto onSaved = KYFileManager::OnFileSaved.Listen([&](std::string address) { saved = std::move(address); });
    auto onResult = KYCommunicationsManager::OnUploadComplete.Listen([&](SubmissionResult r) { result = std::move(r); });
    const auto turn = [&](int attempt) {
        KYFileManager::SaveFile(recording, "Anna", item.subject, true, 0, 0);
        KYFileManager::SaveFile(recording, "Anna", item.subject + std::to_string(attempt), true, 0, 0);
        KrelbyLabs::QueueEntry entry;
        entry.path = saved.value_or("");
        entry.type = item.type;
        entry.subjects = {item.subject};
        entry.userName = "Anna";
        entry.userToken = token;
        entry.deleteFileAfterUpload = true;
        result.reset();
        KYCommunicationsManager::AddToQueue(entry);
        host.RunUntilReal([&] { return result.has_value(); }, 10);
    };
    turn(0);  // the service loads its acoustic model on the first upload of its run
    int attempt = 1;
    for (auto _ : state) turn(attempt++);
    const bool scored = result && result->success && !result->categories.empty();
    if (!scored) state.SkipWithError("the service did not score the clip");
    state.counters["score"] = scored ? result->categories[0].score : 0;
    state.counters["clip_seconds"] = static_cast<double>(recording->Samples()) / kRate;
    state.SetLabel(item.subject);
}
BENCHMARK(BM_StoppedCaptureToScore)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
