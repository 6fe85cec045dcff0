#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYQueueStore.h"
#include "assessment/KYSettings.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/Log.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "scorer/PronunciationScorer.h"
#include "server/AssessmentStore.h"
#include "support/LocalServices.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::QueueEntry;
using zibbo::testsupport::SpeechFixture;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

namespace {

QueueEntry Entry(const std::string& path, const std::string& token) {
    QueueEntry entry;
    entry.path = path;
    entry.type = KrelbyLabs::SampleType::Sentence;
    entry.subjects = {"cat"};
    entry.userName = "Anna";
    entry.userToken = token;
    entry.deleteFileAfterUpload = true;
    return entry;
}

// A manager whose restored queue holds `queued` entries of an earlier run; they wait for their
// child's token, so nothing uploads.
void StartWithQueued(const TempDir& dir, int queued) {
    host::Paths::SetDataDir(dir.Path());
    host::Prefs::Reload();
    host::Log::SetStderrLevel(host::LogLevel::Error);
    KrelbyLabs::KYSettings::SetDebugOutput(0);
    auto stored = nlohmann::json::array();
    for (int i = 0; i < queued; ++i) {
        stored.push_back(KrelbyLabs::KYQueueStore::ToJson(
            Entry("file://" + dir.Path() + "/Anna/word" + std::to_string(i) + ".wav", "")));
    }
    KrelbyLabs::KYQueueStore::Save(stored);
    KYCommunicationsManager::Instance();
}

QueueEntry NewEntry(const TempDir& dir, int i) {
    return Entry("file://" + dir.Path() + "/Anna/new" + std::to_string(i) + ".wav", "");
}

// AddToQueue, committed at once, with 10, 1,000 or 10,000 entries already queued (the queue grows
// by one each time). Each change is one journal record, so the cost should not grow with the queue.
void BM_EnqueueAndPersist(benchmark::State& state) {
    TempDir dir("zibbo-bench-queue", TempEnvironment::Redirect);
    host::HeadlessHost host;
    KYCommunicationsManager::SetLimits({1000000, UINTMAX_MAX});
    StartWithQueued(dir, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(KYCommunicationsManager::AddToQueue(NewEntry(dir, i++)));
    state.counters["queued"] = static_cast<double>(KYCommunicationsManager::Instance().Queue().size());
}
BENCHMARK(BM_EnqueueAndPersist)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The same with the queue at its limit: each addition also drops (and journals the removal of) the
// oldest entry, and the journal is folded into the stored text now and then; folds are counted in.
void BM_EnqueueAtTheLimit(benchmark::State& state) {
    TempDir dir("zibbo-bench-queue-limit", TempEnvironment::Redirect);
    host::HeadlessHost host;
    const auto queued = static_cast<size_t>(state.range(0));
    KYCommunicationsManager::SetLimits({queued, UINTMAX_MAX});
    StartWithQueued(dir, static_cast<int>(queued));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(KYCommunicationsManager::AddToQueue(NewEntry(dir, i++)));
    state.counters["queued"] = static_cast<double>(KYCommunicationsManager::Instance().Queue().size());
    KYCommunicationsManager::SetLimits({});
}
BENCHMARK(BM_EnqueueAtTheLimit)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Uploads 200 one-word clips to the local service and waits for every score.
void BM_Drain200ClipsAgainstLocalService(benchmark::State& state) {
    TempDir dir("zibbo-bench-drain", TempEnvironment::Redirect);
    host::Paths::SetDataDir(dir.Path() + "/data");
    host::Prefs::Reload();
    host::Log::SetStderrLevel(host::LogLevel::Error);
    KrelbyLabs::KYSettings::SetDebugOutput(0);
    zibbo::testsupport::LocalServices services;
    zibbo::services::AssessmentStore store(services.Db());
    store.CreateAccount(zibbo::services::AccountKind::Group, "p@example.org", "pw", "", "", true);
    auto session = store.Authenticate(zibbo::services::AccountKind::Group, "p@example.org", "pw");
    auto child = store.CreateUser(session.accountId, "Anna", "{}");
    KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    auto pcm = SpeechFixture::Spoken("cat");

    // The scorer alone on the same clip, for the share of each upload it takes.
    zibbo::services::PronunciationScorer scorer(
        zibbo::services::PronunciationScorer::ListedWords(services.Settings().resourceDir + "/words.tsv"));
    double scorerSeconds = 0;
    for (int i = 0; i < 5; ++i) scorerSeconds += scorer.Score(pcm, 16000, "cat").scorerSeconds;

    constexpr int clips = 200;
    double drainSeconds = 0;
    int scored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<host::HeadlessHost> host(std::in_place);
        for (int i = 0; i < clips; ++i) {
            SpeechFixture::WriteWav(dir.Path() + "/data/clip" + std::to_string(i) + ".wav", pcm);
        }
        int done = 0;
        KYCommunicationsManager::OnUploadComplete.Subscribe([&](KrelbyLabs::SubmissionResult result) {
            ++done;
            scored += result.success ? 1 : 0;
        });
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < clips; ++i) {
            KYCommunicationsManager::AddToQueue(
                Entry("file://" + dir.Path() + "/data/clip" + std::to_string(i) + ".wav", child->token));
        }
        host->RunUntilReal([&] { return done >= clips; }, 600);
        drainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["clips_per_s"] = clips * static_cast<double>(state.iterations()) / drainSeconds;
    state.counters["scorer_ms_per_clip"] = 1000 * scorerSeconds / 5;
    state.counters["scored"] = scored;  // uploads that came back with a score; all of them when healthy
}
BENCHMARK(BM_Drain200ClipsAgainstLocalService)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
