// Word import, set dealing, the refetch rate of the local word content, and the speech round trip.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "content/ContentManager.h"
#include "content/DefaultWords.h"
#include "content/Mp3Encoder.h"
#include "content/SpeechSynthesiser.h"
#include "content/TTSManager.h"
#include "host/audio/Mp3Decoder.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"
#include "common/BasicAuth.h"
#include "settings/QVSettings.h"
#include "spelling/CardSpelling.h"
#include "speech/SpeechShaping.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

namespace {

// The shipped word list (text and labels), read from the build's resources.
std::vector<std::pair<std::string, std::vector<std::string>>> ShippedWords() {
    std::vector<std::pair<std::string, std::vector<std::string>>> words;
    std::ifstream in(zibbo::testsupport::BuildResourceDir() + "/words.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream columns(line);
        std::string text, tts, labels;
        std::getline(columns, text, '\t');
        std::getline(columns, tts, '\t');
        std::getline(columns, labels, '\t');
        std::vector<std::string> split;
        std::stringstream pieces(labels);
        for (std::string label; pieces >> label;) split.push_back(label);
        words.emplace_back(text, split);
    }
    return words;
}

std::string WordsJson(int count) {
    auto shipped = ShippedWords();
    auto categories = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const auto& [text, labels] = shipped[static_cast<size_t>(i) % shipped.size()];
        categories.push_back({{"text", text},
                              {"tts", text},
                              {"imageURL", "http://127.0.0.1:8710/pictures/" + text + ".png"},
                              {"metadata", {{"phonics", labels}}}});
    }
    return nlohmann::json{{"categories", categories}}.dump();
}

// A headless host with its own data folder, the network up and quiet logs.
struct BenchHost {
    BenchHost() {
        host::Log::SetStderrLevel(host::LogLevel::Error);
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        host::Random::Seed(1);
    }
    ~BenchHost() { host::Network::SetForcedReachability(std::nullopt); }
    ContentManager& Manager(const std::string& wordsUrl) {
        auto& manager = host::HostObject::Create("ContentManager").AddComponent<ContentManager>();
        manager.wordsURL = wordsUrl;
        return manager;
    }

    zibbo::testsupport::TempDir dir{"zibbo-bench-content", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
};

void BM_ImportThousandWordResponse(benchmark::State& state) {
    BenchHost bench;
    bench.Manager("http://127.0.0.1:9/unused");
    auto json = WordsJson(1000);
    for (auto _ : state) benchmark::DoNotOptimize(ContentManager::ImportWords(json));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ImportThousandWordResponse)->Unit(benchmark::kMillisecond);

// Each deal starts from the same pool of 60 words (a vector copy of shared pointers), as after a fetch;
// with 60 words no deal runs out of candidates and has to fetch. The list answers in the next frame,
// so the figure includes one headless frame.
void BM_DealFullSet(benchmark::State& state) {
    BenchHost bench;
    auto& manager = bench.Manager("http://127.0.0.1:9/unused");
    host::Log::SetStderrLevel(host::LogLevel::Error);
    ContentManager::ImportWords(WordsJson(60));
    auto pool = manager.words;
    auto set = manager.GetSet(SetId::satipn);
    int delivered = 0;
    auto subscription =
        ContentManager::OnWordListLoaded.Listen([&](const std::vector<WordPtr>&, WordRequest) { ++delivered; });
    for (auto _ : state) {
        manager.words = pool;
        ContentManager::GetWords(Set::Size, PhonicID::All(), set->phonics);
        bench.host.RunFrames(1);
    }
    if (delivered != state.iterations()) state.SkipWithError("a deal did not finish in the next frame");
}
BENCHMARK(BM_DealFullSet)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The app's pattern: completing a set deals the next set's words, and its intro deals them again for
// the shuffled copy. Counts the deals, the single-word requests that needed a fresh word list, and the
// dealt words that spell their phonic with the letters of its card.
void BM_RefetchRateOfLocalWordContent(benchmark::State& state) {
    BenchHost bench;
    zibbo::testsupport::LocalServices services;
    Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
    auto& manager = bench.Manager(services.BaseUrl() + "words/content");
    bench.host.RunUntilReal([] { return ContentManager::contentFetched; }, 20);
    int deals = 0, dealsRefetching = 0, refetches = 0, missing = 0, cardSpelled = 0;
    for (auto _ : state) {
        for (int k = 0; k < 7; ++k) {
            auto set = manager.GetSet(static_cast<SetId>(1 << k));
            for (const auto& record : {set, set->ShuffleSet()}) {
                int fetchesBefore = 0;
                std::set<Word*> before;
                for (const auto& word : manager.words) before.insert(word.get());
                int wordsDealt = 0;
                auto counter = ContentManager::OnNextWord.Subscribe([&](const WordPtr& word, WordRequest) {
                    const auto& phonic = record->phonics[static_cast<size_t>(wordsDealt++)];
                    missing += word == nullptr;
                    cardSpelled += word && CardSpelling::Shows(word->Text(), CardSpelling::Letters(phonic->Name()));
                    bool fresh = false;
                    for (const auto& w : manager.words) fresh |= !before.contains(w.get());
                    if (fresh) {
                        ++fetchesBefore;
                        before.clear();
                        for (const auto& w : manager.words) before.insert(w.get());
                    }
                });
                ContentManager::GetWords(Set::Size, PhonicID::All(), record->phonics);
                bench.host.RunUntilReal([&] { return wordsDealt == Set::Size; }, 20);
                ContentManager::OnNextWord.Unsubscribe(counter);
                ++deals;
                refetches += fetchesBefore;
                dealsRefetching += fetchesBefore > 0;
            }
        }
    }
    state.counters["deals"] = deals;
    state.counters["deals_refetching_pct"] = 100.0 * dealsRefetching / deals;
    state.counters["refetches_per_word_pct"] = 100.0 * refetches / (deals * Set::Size);
    state.counters["undealt_words"] = missing;
    state.counters["card_spelled_pct"] = 100.0 * cardSpelled / (deals * Set::Size);
}
BENCHMARK(BM_RefetchRateOfLocalWordContent)->Iterations(100)->Unit(benchmark::kMillisecond);

// Reading the packaged default words with their pictures and clips, as the content manager does when
// it is created (so within one frame at start).
void BM_LoadPackagedDefaultWords(benchmark::State& state) {
    BenchHost bench;
    host::Paths::SetResourceDir(zibbo::testsupport::BuildResourceDir());
    size_t words = 0;
    for (auto _ : state) words = DefaultWords::Load().size();
    state.counters["words"] = static_cast<double>(words);
    host::Paths::SetResourceDir({});
    if (words == 0) state.SkipWithError("no packaged default words in the build's resources");
}
BENCHMARK(BM_LoadPackagedDefaultWords)->Unit(benchmark::kMillisecond);

// Speech for short words through the local services, as the app asks for it: request, synthesis,
// MP3 encoding, JSON, temporary file and MP3 decoding, or whatever part of it the caches save.
class SpeechRoundTrip {
  public:
    SpeechRoundTrip() {
        Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
        TTSManager::OnClipDownloaded.Subscribe([this](const auto&, const auto&) { ++answers; });
        TTSManager::OnClipDownloadFailed.Subscribe([this] {
            failed = true;
            ++answers;
        });
    }
    // Speaks the next of the first `count` shipped words, round and round.
    void SpeakNext(size_t count) {
        const int before = answers;
        TTSManager::DownloadAudio(words[next++ % count].first, Quorvel::Locale::EN);
        bench.host.RunUntilReal([&] { return answers > before; }, 20);
    }
    bool Failed() const { return failed; }
    size_t WordCount() const { return words.size(); }

  private:
    BenchHost bench;
    zibbo::testsupport::LocalServices services;
    std::vector<std::pair<std::string, std::vector<std::string>>> words = ShippedWords();
    size_t next = 0;
    int answers = 0;
    bool failed = false;
};

// A different word each time: the service synthesises it.
void BM_SpeechRoundTripFresh(benchmark::State& state) {
    SpeechRoundTrip speech;
    for (auto _ : state) speech.SpeakNext(speech.WordCount());
    if (speech.Failed()) state.SkipWithError("a speech download failed");
}
BENCHMARK(BM_SpeechRoundTripFresh)->Iterations(100)->Unit(benchmark::kMillisecond);

// Words the service has cached but the app has not kept: more of them, in turn, than the app keeps.
void BM_SpeechRoundTripServerCached(benchmark::State& state) {
    constexpr size_t words = 40;
    SpeechRoundTrip speech;
    for (size_t i = 0; i < words; ++i) speech.SpeakNext(words);
    for (auto _ : state) speech.SpeakNext(words);
    if (speech.Failed()) state.SkipWithError("a speech download failed");
}
BENCHMARK(BM_SpeechRoundTripServerCached)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same word again, as a lesson replays it: the app has kept the clip.
void BM_SpeechRoundTripRepeat(benchmark::State& state) {
    SpeechRoundTrip speech;
    speech.SpeakNext(1);
    for (auto _ : state) speech.SpeakNext(1);
    if (speech.Failed()) state.SkipWithError("a speech download failed");
}
BENCHMARK(BM_SpeechRoundTripRepeat)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The reference for the fresh round trip: the same words synthesised, encoded and decoded in this
// process, with no HTTP, JSON or files.
void BM_SpeechSynthEncodeDecode(benchmark::State& state) {
    auto words = ShippedWords();
    const auto voice = zibbo::services::SpeechSynthesiser::VoiceFor("Salli");
    if (!voice) return state.SkipWithError("no voice for Salli");
    size_t next = 0;
    for (auto _ : state) {
        auto speech = zibbo::services::SpeechSynthesiser::Speak(words[next++ % words.size()].first, *voice);
        if (!speech) return state.SkipWithError("synthesis failed");
        auto mp3 = zibbo::services::Mp3Encoder::Encode(zibbo::services::SpeechShaping::ToPcm16(speech->samples),
                                                       speech->sampleRate);
        benchmark::DoNotOptimize(host::Mp3Decoder::Decode(mp3, "reference"));
    }
}
BENCHMARK(BM_SpeechSynthEncodeDecode)->Iterations(100)->Unit(benchmark::kMillisecond);

// The reference for the cached round trip: the same cached answer fetched by a plain blocking HTTP
// client (as curl on the command line), without the app's decoding.
void BM_SpeechCachedPlainClient(benchmark::State& state) {
    host::Log::SetStderrLevel(host::LogLevel::Error);
    zibbo::testsupport::LocalServices services;
    httplib::Client client("127.0.0.1", services.Port());
    const httplib::Headers credential{
        {"Authorization", " Basic " + zibbo::services::Base64Encode(services.Settings().makerCredential)}};
    const std::string path = "/quorvel/tts?text=" + ShippedWords()[0].first + "&voice=Salli";
    if (auto first = client.Get(path, credential); !first || first->status != 200) {
        return state.SkipWithError("the speech endpoint did not answer");
    }
    for (auto _ : state) benchmark::DoNotOptimize(client.Get(path, credential));
}
BENCHMARK(BM_SpeechCachedPlainClient)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
