/*
 * Times building the pronunciation scorer and its scoring calls, next to a bare pocketsphinx
 * decoder running two grammar searches over the same speech. Clips are spoken by espeak-ng, parsed
 * as WAV uploads and kept in function statics, so synthesis happens once, before a timed loop
 * starts. Benchmarks that use a clip test its ok flag first and skip with an error instead of
 * reporting a time.
 */
#include <benchmark/benchmark.h>
#include <err.h>
#include <pocketsphinx.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scorer/PronunciationScorer.h"
#include "scorer/Resampler.h"

using zibbo::services::ParseWavUpload;
using zibbo::services::PronunciationScorer;
using zibbo::services::Resampler;
using zibbo::services::WavUpload;

namespace {

const char* const kModelDir = "/usr/share/pocketsphinx/model/en-us/en-us";

// A synthetic voice at espeak-ng's own rate (22050 Hz), so the resampler is measured too.
WavUpload Spoken(const std::string& options, const std::string& text) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zibbo-scorer-bench.wav";
    // The shell splits the unquoted options into separate arguments, while the text sits in single
    // quotes and so must not contain one.
    const std::string command = "espeak-ng " + options + " -w '" + path.string() + "' '" + text + "'";
    WavUpload upload;
    if (std::system(command.c_str()) != 0) return upload;
    std::ifstream file(path, std::ios::binary);
    upload = ParseWavUpload(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    std::filesystem::remove(path);
    return upload;
}

// About 1.5 s of an adult voice saying one long word.
const WavUpload& Clip() {
    static const WavUpload clip = Spoken("-s 110 -v en-us", "elephant");
    return clip;
}

// About 1.5 s of a high voice saying a short word twice: the filter bank is warped, the word aligned twice.
const WavUpload& HighVoiceTwice() {
    static const WavUpload clip = Spoken("-s 120 -p 99 -v en-us+f3", "cat. cat.");
    return clip;
}

std::vector<std::string> LessonWords() {
    return PronunciationScorer::ListedWords(std::string(ZIBBO_RESOURCE_DIR) + "/words.tsv");
}

// The word list is read once outside the loop, so file reading is not timed; destroying the scorer
// at the end of each pass is.
void BM_ScorerInit(benchmark::State& state) {
    const std::vector<std::string> words = LessonWords();
    for (auto _ : state) {
        PronunciationScorer scorer(words);
        benchmark::DoNotOptimize(scorer);
    }
}
BENCHMARK(BM_ScorerInit)->Unit(benchmark::kMillisecond);

// One scoring call as the service makes it: the lessons' words as competitors.
void BM_ScorerScore(benchmark::State& state, const WavUpload& (*make)(), const char* text) {
    const WavUpload& clip = make();
    if (!clip.ok) {
        state.SkipWithError("espeak-ng could not make the clip");
        return;
    }
    PronunciationScorer scorer(LessonWords());
    int score = 0;
    for (auto _ : state) score = scorer.Score(clip.pcm, clip.sampleRate, text).score;
    state.counters["score"] = score;
    // Samples over rate: 33075 samples at 22050 Hz give 1.5 s.
    state.counters["clip_seconds"] = static_cast<double>(clip.pcm.size()) / clip.sampleRate;
}
// The clip's function is passed, not the clip, so espeak-ng runs only when the benchmark itself
// does.
BENCHMARK_CAPTURE(BM_ScorerScore, AdultWord, &Clip, "elephant")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScorerScore, HighVoiceTwice, &HighVoiceTwice, "cat")->Unit(benchmark::kMillisecond);

// The reference: the decoder work of the scorer this one replaced, pocketsphinx decoding the same clip twice
// (a forced alignment of the word and a free phone loop) with every senone computed each frame.
class TwoDecodes {
  public:
    TwoDecodes() {
        err_set_logfp(nullptr);
        // The dictionary is empty, so each word the grammars name has to be added below. Without
        // filler words, silence is matched only where a grammar says sil_w. The fixed seed makes
        // the dither noise repeatable.
        const char* argv[] = {"-hmm",          kModelDir, "-dict",           "/dev/null", "-compallsen", "yes",
                              "-remove_noise", "no",      "-remove_silence", "no",        "-dither",     "yes",
                              "-seed",         "1",       "-fsgusefiller",   "no",        "-bestpath",   "no",
                              "-topn",         "2"};
        cmd_ln_t* config =
            cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(std::size(argv)), const_cast<char**>(argv), FALSE);
        decoder = ps_init(config);
        // The decoder holds its own reference to the configuration, so this one is released even
        // when ps_init fails.
        cmd_ln_free_r(config);
        if (decoder == nullptr) return;
        std::string loop = "#JSGF V1.0;\ngrammar loop;\npublic <loop> = ( sil_w";
        ps_add_word(decoder, "sil_w", "SIL", FALSE);
        // Each phone becomes a one-phone word, AA as ph_AA, giving ( sil_w | ph_AA | ... | ph_ZH
        // )+. Words must exist before a grammar that uses them is set.
        for (const char* phone : kPhones) {
            const std::string word = std::string("ph_") + phone;
            ps_add_word(decoder, word.c_str(), phone, FALSE);
            loop += " | " + word;
        }
        ps_set_jsgf_string(decoder, "loop", (loop + " )+ ;\n").c_str());
        cmd_ln_t* settings = ps_get_config(decoder);
        // A search takes its beams when it is created, so the order matters: the loop above keeps
        // the defaults, while the forced search below gets 1e-150 and prunes next to nothing.
        for (const char* beam : {"-beam", "-pbeam", "-wbeam"}) cmd_ln_set_float_r(settings, beam, 1e-150);
        // These phones spell "elephant" with optional silence at both ends, so the alignment fits
        // only the clip from Clip().
        ps_set_jsgf_string(decoder, "forced",
                           "#JSGF V1.0;\ngrammar forced;\npublic <forced> = [ sil_w ] ph_EH ph_L ph_AH ph_F ph_AH "
                           "ph_N ph_T [ sil_w ] ;\n");
    }
    ~TwoDecodes() {
        if (decoder != nullptr) ps_free(decoder);
    }
    bool Ready() const { return decoder != nullptr; }
    int32 Run(const std::vector<int16_t>& pcm) {
        int32 total = 0;
        for (const char* search : {"forced", "loop"}) {
            ps_set_search(decoder, search);
            ps_start_utt(decoder);
            // FALSE keeps the search on and TRUE says this is the whole utterance, passed in one
            // call.
            ps_process_raw(decoder, pcm.data(), pcm.size(), FALSE, TRUE);
            ps_end_utt(decoder);
            int32 score = 0;
            ps_get_hyp(decoder, &score);
            total += score;
        }
        return total;
    }

  private:
    static constexpr const char* kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                                              "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                                              "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                                              "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
    ps_decoder_t* decoder = nullptr;
};

void BM_ReferenceTwoDecodes(benchmark::State& state) {
    const WavUpload& clip = Clip();
    TwoDecodes reference;
    if (!clip.ok || !reference.Ready()) {
        state.SkipWithError("espeak-ng or pocketsphinx could not start");
        return;
    }
    for (auto _ : state) {
        // Resampling stays inside the timed loop because the scorer, too, is handed the clip at
        // its own rate; 33075 samples at 22050 Hz become about 24000 at 16000 Hz.
        const std::vector<int16_t> pcm = Resampler::Convert(clip.pcm, clip.sampleRate, 16000);
        benchmark::DoNotOptimize(reference.Run(pcm));
    }
}
BENCHMARK(BM_ReferenceTwoDecodes)->Unit(benchmark::kMillisecond);

}  // namespace
