// zibbo-scorer-table: scores synthetic clips with the pronunciation scorer and prints, voice by voice and
// condition by condition, how often each kind of clip lands on the right side of the lesson's lines, and the
// goal rows (see ScoreTable). --voices makes only the tuning or the held-out voices' clips; --trials writes
// every trial's score to a file; --real adds recordings of real people from a folder (see AddRecordings). With
// --calibrate it also prints the margins the tuning voices' right words reach, from which the scorer's mapping is set;
// with --listed the scorer knows the tested words too, as the service does with the lessons' list. With
// --lessons the clips are the app's own instead: every word of the lessons' list in the narrator's voice and
// every packaged phonic clip, scored with the list as the service scores them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ScoreTable.h"
#include "TestClips.h"
#include "scorer/PronunciationScorer.h"

using zibbo::services::PronunciationScore;
using zibbo::services::PronunciationScorer;
using namespace zibbo::tools;

namespace {

// The mapping puts 50 where this share of right words still pass, 80 where this share still reaches it.
constexpr double kPassingShare = 0.96;
constexpr double kPraisedShare = 0.78;

struct Options {
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    bool calibrate = false;
    bool listed = false;
    bool lessons = false;
    TestClips::Voices voices = TestClips::Voices::All;
    std::string trials;  // a file for every trial's score
    std::string real;    // a folder of real recordings
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--calibrate") {
            options.calibrate = true;
        } else if (arg == "--listed") {
            options.listed = true;
        } else if (arg == "--lessons") {
            options.lessons = true;
        } else if (arg == "--voices" && i + 1 < argc && std::string(argv[i + 1]) == "tuning") {
            options.voices = TestClips::Voices::Tuning, ++i;
        } else if (arg == "--voices" && i + 1 < argc && std::string(argv[i + 1]) == "held-out") {
            options.voices = TestClips::Voices::HeldOut, ++i;
        } else if (arg == "--real" && i + 1 < argc) {
            options.real = argv[++i];
        } else if (arg == "--trials" && i + 1 < argc) {
            options.trials = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            options.threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else {
            std::cerr << "usage: zibbo-scorer-table [--threads N] [--voices tuning|held-out] [--trials FILE] "
                         "[--calibrate] [--listed] [--lessons]\n";
            std::exit(2);
        }
    }
    return options;
}

// The lessons' word list; unless `listed`, without the words under test, so every tested word is one the
// scorer never heard of.
std::vector<std::string> Vocabulary(bool listed) {
    std::vector<std::string> words = PronunciationScorer::ListedWords(ZIBBO_WORD_LIST);
    if (listed) return words;
    const std::vector<std::string> tested = TestClips::TestedWords();
    std::erase_if(words,
                  [&](const std::string& w) { return std::find(tested.begin(), tested.end(), w) != tested.end(); });
    return words;
}

std::vector<PronunciationScore> ScoreAll(const TestClips& clips, PronunciationScorer& scorer, unsigned threads) {
    std::vector<PronunciationScore> scores(clips.Trials().size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < scores.size();) {
            const Trial& trial = clips.Trials()[i];
            const Clip& clip = clips.Clips()[trial.clip];
            scores[i] = scorer.Score(clip.pcm, clip.rate, trial.expected);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    return scores;
}

int WorstPhone(const PronunciationScore& score) {
    int worst = 100;
    for (const auto& phone : score.phones) worst = std::min(worst, phone.score);
    return worst;
}

// One line a trial, tab-separated, for a look behind the table's shares.
void WriteTrials(const std::string& path, const TestClips& clips, const std::vector<PronunciationScore>& scores) {
    static const char* const kinds[] = {"right", "pair",         "misreading", "different",
                                        "noise", "phonic noise", "phonic",     "other phonic"};
    static const char* const reasons[] = {"", "no speech", "noise", "other speech"};
    std::ofstream out(path);
    out << "clip\tvoice\ttuning\tcondition\tkind\texpected\tscore\tmargin\tfailure\tworst phone\n";
    for (size_t i = 0; i < scores.size(); ++i) {
        const Trial& trial = clips.Trials()[i];
        const Clip& clip = clips.Clips()[trial.clip];
        out << trial.clip << '\t' << clip.voice << '\t' << clip.tuning << '\t' << clip.condition << '\t'
            << kinds[static_cast<int>(trial.kind)] << '\t' << trial.expected << '\t' << scores[i].score << '\t'
            << scores[i].margin << '\t' << reasons[static_cast<int>(scores[i].failure)] << '\t' << WorstPhone(scores[i])
            << "\n";
    }
}

void PrintCalibration(const TestClips& clips, const std::vector<PronunciationScore>& scores) {
    std::vector<double> margins;
    for (size_t i = 0; i < scores.size(); ++i) {
        const Trial& trial = clips.Trials()[i];
        if (trial.kind == TrialKind::Right && clips.Clips()[trial.clip].tuning) margins.push_back(scores[i].margin);
    }
    if (margins.empty()) return;
    std::sort(margins.begin(), margins.end());
    const auto at = [&](double share) { return margins[static_cast<size_t>((1 - share) * (margins.size() - 1))]; };
    std::cout << "calibration on " << margins.size()
              << " right words of the tuning voices: margin at 50 = " << at(kPassingShare)
              << ", at 80 = " << at(kPraisedShare) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    std::cerr << "synthesising clips...\n";
    TestClips clips;
    if (options.lessons)
        clips.MakeLessons(PronunciationScorer::ListedWords(ZIBBO_WORD_LIST), ZIBBO_PHONIC_CLIPS);
    else
        clips.Make(options.voices, PronunciationScorer::ListedWords(ZIBBO_WORD_LIST));
    if (!options.real.empty()) clips.AddRecordings(options.real);
    PronunciationScorer scorer(Vocabulary(options.listed || options.lessons));
    std::cerr << "scoring " << clips.Trials().size() << " trials of " << clips.Clips().size() << " clips on "
              << options.threads << " threads...\n";
    const std::vector<PronunciationScore> scores = ScoreAll(clips, scorer, options.threads);

    if (!options.trials.empty()) WriteTrials(options.trials, clips, scores);
    ScoreTable table;
    double seconds = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (!scores[i].ok) {
            std::cerr << "cannot score \"" << clips.Trials()[i].expected << "\": " << scores[i].message << "\n";
            return 1;
        }
        const Trial& trial = clips.Trials()[i];
        table.Add(clips.Clips()[trial.clip], trial, scores[i].score);
        seconds += scores[i].scorerSeconds;
    }
    table.Print(std::cout, seconds / static_cast<double>(std::max<size_t>(scores.size(), 1)));
    std::cout << "phonic clips left out, the engine could not say the sound: " << clips.Unsaid() << "\n";
    if (options.calibrate) PrintCalibration(clips, scores);
    return 0;
}
