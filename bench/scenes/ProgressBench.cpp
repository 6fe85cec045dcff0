#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "accounts/UserManager.h"
#include "accounts/history/HistoryJournal.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiSystem.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/progress/ProgressPage.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kDays = 365;

const std::vector<std::vector<std::string>> kSets = {
    {"s", "a", "t", "i", "p", "n"},      {"ck", "e", "h", "r", "m", "d"},   {"g", "o", "u", "l", "f", "b"},
    {"ai", "j", "oa", "ie", "ee", "or"}, {"z", "w", "ng", "v", "oo", "oo"}, {"y", "x", "ch", "sh", "th", "th"},
    {"qu", "ou", "oi", "ue", "er", "ar"}};

// A year of daily play: a lesson a day on the set under way (a new one every fortnight), each word
// tried once or twice, one clip in ten scored only later, and each set completed: about 6,000 turns.
std::vector<TurnRecord::Value> YearOfPlay() {
    std::mt19937 random(5);
    std::vector<TurnRecord::Value> records;
    long long time = 1'767'225'600;  // 2026-01-01
    int key = 0;
    for (int day = 0; day < kDays; ++day, time += 86400) {
        const auto& set = kSets[static_cast<size_t>(day / 14 % 7)];
        long long at = time + 17 * 3600;
        for (int lesson = 0; lesson < 2; ++lesson) {
            for (const auto& phonic : set) {
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const int score = static_cast<int>(random() % 101);
                    const bool later = random() % 10 == 0;
                    const std::string name = std::to_string(++key);
                    records.emplace_back(ScoredTurn{std::chrono::sys_seconds{std::chrono::seconds{at += 30}}, phonic,
                                                    "word", later ? std::nullopt : std::optional<int>(score),
                                                    attempt == 0, name, false, later ? key : 0});
                    if (later) records.emplace_back(LateScore{std::chrono::sys_seconds{std::chrono::seconds{at + 600}}, name, score});
                    if (score >= 50) break;
                }
            }
        }
        if (day % 14 == 13) {
            const auto set = static_cast<SetId>(1 << (day / 14 % 7));
            records.emplace_back(SetCompletion{std::chrono::sys_seconds{std::chrono::seconds{at}}, set});
        }
    }
    return records;
}

// The data folder of a child with a year of play, the app's scenes, a 1280 × 720 screen.
struct YearOfPlayFolder {
    static constexpr const char* Elsewhere = "Elsewhere";

    YearOfPlayFolder() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        host::Canvas::SetScreenSize(kWidth, kHeight);
        Scenes::Register();
        host::SceneManager::Register(Elsewhere, [] {});
        UserManager::AddUser("Mia", "");
        const auto records = YearOfPlay();
        HistoryJournal::Append(*UserManager::CurrentUser(), records);
        history = HistoryJournal::Read(*UserManager::CurrentUser());
    }
    double JournalBytes() const {
        return static_cast<double>(std::filesystem::file_size(HistoryJournal::FileOf(*UserManager::CurrentUser())));
    }
    ProgressPage* Page() const {
        auto found = host::HostObject::FindObjectsOfType<ProgressPage>();
        return found.empty() ? nullptr : found.front();
    }

    zibbo::testsupport::TempDir dir{"zibbo-bench-progress", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
    ChildHistory history;
};

// The journal read in one pass and folded.
void BM_HistoryReadYearOfPlay(benchmark::State& state) {
    YearOfPlayFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(HistoryJournal::Read(*UserManager::CurrentUser()));
    state.counters["turns"] = static_cast<double>(folder.history.Turns().size());
    state.counters["journalKB"] = folder.JournalBytes() / 1024;
}
BENCHMARK(BM_HistoryReadYearOfPlay)->Unit(benchmark::kMillisecond);

// From the scene asked for to its first frame drawn: the page built, the history read, every
// phonic, the chart's days and the phonics to practise shown.
void BM_ProgressPageOpenYearOfPlay(benchmark::State& state) {
    YearOfPlayFolder folder;
    host::OffscreenTarget target(kWidth, kHeight);
    for (auto _ : state) {
        host::SceneManager::LoadScene("Progress");
        while (!folder.Page() || folder.Page()->Summary().Phonics().empty()) folder.host.RunFrames(1);
        host::UiSystem::Draw(target.Draw());
        state.PauseTiming();
        host::SceneManager::LoadScene(YearOfPlayFolder::Elsewhere);
        folder.host.RunFrames(2);
        state.ResumeTiming();
    }
    state.counters["turns"] = static_cast<double>(folder.history.Turns().size());
}
BENCHMARK(BM_ProgressPageOpenYearOfPlay)->Unit(benchmark::kMillisecond)->MinTime(2);

// A frame of the open page, stepped and drawn: Arg 0 the phonics, 1 the chart, 2 the phonics to practise.
void BM_ProgressPageFrameDrawn1280x720(benchmark::State& state) {
    YearOfPlayFolder folder;
    host::SceneManager::LoadScene("Progress");
    folder.host.RunFrames(3);
    ProgressPage* page = folder.Page();
    if (!page) {
        state.SkipWithError("the progress page did not open");
        return;
    }
    page->ShowTab(static_cast<ProgressPage::Tab>(state.range(0)));
    host::OffscreenTarget target(kWidth, kHeight);
    host::UiSystem::Draw(target.Draw());
    for (auto _ : state) {
        folder.host.RunFrames(1);
        host::UiSystem::Draw(target.Draw());
    }
}
BENCHMARK(BM_ProgressPageFrameDrawn1280x720)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
