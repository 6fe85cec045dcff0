/*
 * Rates a clip against an expected text by decoding it twice, once held to the expected
 * pronunciations and once free to follow any phones, and comparing the acoustic scores. Create
 * prepares a decoder whose dictionary holds one word per phone, so the segments of a result are
 * phones. Measure fetches or builds the forced search for its key, runs it and the phone loop over
 * the same samples, and turns the difference into nats per frame. Both runs share one decoder, and
 * Run switches its active search.
 */
#include "scorer/GopDecoder.h"

#include <err.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <string_view>

namespace zibbo::services {
namespace {

// The context-independent phones of the en-us model.
constexpr std::array<std::string_view, 39> kPhones = {
    "AA", "AE", "AH", "AO", "AW", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY", "F",  "G", "HH", "IH", "IY", "JH", "K",
    "L",  "M",  "N",  "NG", "OW", "OY", "P", "R",  "S", "SH", "T",  "TH", "UH", "UW", "V", "W",  "Y",  "Z",  "ZH"};

constexpr const char* kSilenceWord = "sil_w";
constexpr const char* kLoopSearch = "phone_loop";
constexpr double kForcedBeam = 1e-150;  // the forced search often finds nothing with the default beams
constexpr size_t kMaxCachedSearches = 256;
// Acoustic scores are log base 1.0001, pre-shifted right by 10 bits.
const double kNatsPerScoreUnit = 1024.0 * std::log(1.0001);

// AH becomes "ph_ah". Run recognises phone segments by this prefix and PhoneOfWord cuts it off, so
// the three must agree.
std::string PhoneWord(std::string_view phone) {
    std::string word = "ph_";
    for (char c : phone) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Phones must match exactly: AH with a stress digit, as in "AH0", is unknown and makes
// ForcedSearch give up.
bool IsKnownPhone(const std::string& phone) {
    return std::find(kPhones.begin(), kPhones.end(), phone) != kPhones.end();
}

// Cuts three characters without looking, so the silence word must be filtered out first, as
// Measure does.
std::string PhoneOfWord(const std::string& word) {
    std::string phone = word.substr(3);
    for (char& c : phone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return phone;
}

// Searches read the beams from the config when they are created, so the forced search gets wide beams
// while the phone loop keeps the defaults.
class WideBeams {
  public:
    explicit WideBeams(cmd_ln_t* config) : config(config) {
        for (size_t i = 0; i < kNames.size(); ++i) {
            saved[i] = cmd_ln_float_r(config, kNames[i]);
            cmd_ln_set_float_r(config, kNames[i], kForcedBeam);
        }
    }
    ~WideBeams() {
        for (size_t i = 0; i < kNames.size(); ++i) cmd_ln_set_float_r(config, kNames[i], saved[i]);
    }
    // A copy would write the saved beams back a second time, at a moment when they may no longer
    // apply.
    WideBeams(const WideBeams&) = delete;
    WideBeams& operator=(const WideBeams&) = delete;

  private:
    static constexpr std::array<const char*, 3> kNames = {"-beam", "-pbeam", "-wbeam"};
    cmd_ln_t* config = nullptr;
    std::array<double, 3> saved{};
};

}  // namespace

std::unique_ptr<GopDecoder> GopDecoder::Create(const std::string& acousticModelDir, std::string& error) {
    // The library's log file and parts of its set-up are process-wide, so decoders are created one at a
    // time, and its logging is switched off once rather than redirected by each decoder.
    static std::mutex creating;
    std::lock_guard lock(creating);
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });
    // The decoder's own dictionary stays empty: every search is built from phone words, so the
    // pronouncing dictionary is read once elsewhere and shared by all threads.
    const char* argv[] = {"-hmm",
                          acousticModelDir.c_str(),
                          "-dict",
                          "/dev/null",
                          "-compallsen",
                          "yes",
                          "-remove_noise",
                          "no",
                          "-remove_silence",
                          "no",
                          "-dither",
                          "no",
                          "-fsgusefiller",
                          "no",
                          "-bestpath",
                          "no",
                          "-wip",
                          "1.0",
                          "-pip",
                          "1.0",
                          "-topn",
                          "2"};
    cmd_ln_t* config =
        cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(std::size(argv)), const_cast<char**>(argv), FALSE);
    if (config == nullptr) {
        error = "the speech decoder rejected its settings";
        return nullptr;
    }
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    if (decoder == nullptr) {
        error = "cannot load the acoustic model from " + acousticModelDir;
        return nullptr;
    }
    // From here the result owns the decoder, so the early return below frees it through the
    // destructor.
    std::unique_ptr<GopDecoder> result(new GopDecoder(decoder));
    // The loop's grammar refers to the phone words, so they have to be in the dictionary before it
    // is built.
    if (!result->AddPhoneWords() || !result->AddPhoneLoop()) {
        error = "cannot build the phone loop for the acoustic model in " + acousticModelDir;
        return nullptr;
    }
    return result;
}

GopDecoder::GopDecoder(ps_decoder_s* decoder) : decoder(decoder) {}

GopDecoder::~GopDecoder() {
    ps_free(decoder);
}

bool GopDecoder::AddPhoneWords() {
    // FALSE puts off updating the active search for each word; the searches used here are created
    // after the words are in.
    if (ps_add_word(decoder, kSilenceWord, "SIL", FALSE) < 0) return false;
    for (std::string_view phone : kPhones)
        if (ps_add_word(decoder, PhoneWord(phone).c_str(), std::string(phone).c_str(), FALSE) < 0) return false;
    return true;
}

// The repeated choice accepts any sequence of one or more phones and silences, so whatever the
// forced grammar allows is allowed here too.
bool GopDecoder::AddPhoneLoop() {
    std::string grammar = "#JSGF V1.0;\ngrammar loop;\npublic <loop> = ( ";
    grammar += kSilenceWord;
    for (std::string_view phone : kPhones) grammar += " | " + PhoneWord(phone);
    grammar += " )+ ;\n";
    return ps_set_jsgf_string(decoder, kLoopSearch, grammar.c_str()) == 0;
}

std::string GopDecoder::ForcedSearch(const std::string& key, const std::vector<Pronunciation>& alternatives) {
    // A hit does not look at the alternatives, so a key must stand for the same pronunciations as
    // long as this decoder lives.
    if (auto found = searchByKey.find(key); found != searchByKey.end()) return found->second;

    // For the alternatives T and T AH the rule reads [ sil_w ] ( ph_t | ph_t ph_ah ) [ sil_w ],
    // with the silences optional.
    std::string grammar = "#JSGF V1.0;\ngrammar forced;\npublic <forced> = [ ";
    grammar += kSilenceWord;
    grammar += " ] ( ";
    for (size_t a = 0; a < alternatives.size(); ++a) {
        if (a > 0) grammar += " | ";
        for (const std::string& phone : alternatives[a]) {
            // Giving up here comes before the eviction below, so an unknown phone costs no cached
            // search.
            if (!IsKnownPhone(phone)) return {};
            grammar += PhoneWord(phone) + " ";
        }
    }
    grammar += ") [ ";
    grammar += kSilenceWord;
    grammar += " ] ;\n";

    // Hits do not renew a key, so the one added first goes, however recently it was used. The
    // decoder's search is removed before the map entry because its name is read from there.
    if (searchByKey.size() >= kMaxCachedSearches) {
        ps_unset_search(decoder, searchByKey[keysByAge.front()].c_str());
        searchByKey.erase(keysByAge.front());
        keysByAge.pop_front();
    }
    // A new number for each build keeps a rebuilt key from sharing a name with an earlier search.
    const std::string name = "forced_" + std::to_string(nextSearchId++);
    {
        // The block ends straight after the build, which puts the former beams back on success and
        // failure alike.
        WideBeams wide(ps_get_config(decoder));
        if (ps_set_jsgf_string(decoder, name.c_str(), grammar.c_str()) != 0) return {};
    }
    // The key enters both containers only after a successful build, so they hold the same keys and
    // a failed build is tried again next time.
    keysByAge.push_back(key);
    searchByKey[key] = name;
    return name;
}

std::vector<GopDecoder::Segment> GopDecoder::Run(const std::string& search, const std::vector<int16_t>& pcm) {
    std::vector<Segment> segments;
    if (ps_set_search(decoder, search.c_str()) != 0 || ps_start_utt(decoder) != 0) return segments;
    // FALSE asks for the search to run during this call, and TRUE says that the samples are the
    // whole utterance.
    ps_process_raw(decoder, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(decoder);
    int32 score = 0;
    // No hypothesis gives an empty list, the same as a failed start; Measure decides what that
    // means for each search.
    if (ps_get_hyp(decoder, &score) == nullptr) return segments;
    // ps_seg_next frees the iterator at the end, so leaving this loop early would need
    // ps_seg_free.
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg != nullptr; seg = ps_seg_next(seg)) {
        Segment segment;
        segment.word = ps_seg_word(seg);
        ps_seg_frames(seg, &segment.firstFrame, &segment.lastFrame);
        // Null transitions of the grammar show up as "(NULL)" segments without frames of their own.
        const bool known = segment.word == kSilenceWord || segment.word.starts_with("ph_");
        if (!known || segment.firstFrame < 0 || segment.lastFrame < segment.firstFrame) continue;
        int32 ascr = 0, lscr = 0, lback = 0;
        // The call also reports language score and back-off, which are dropped so that just the
        // acoustic fit is compared.
        ps_seg_prob(seg, &ascr, &lscr, &lback);
        segment.acousticScore = ascr;
        segments.push_back(std::move(segment));
    }
    return segments;
}

// The loop's acoustic score spread evenly over each of its segments' frames, so any stretch of frames
// can be compared with the forced alignment.
std::vector<double> GopDecoder::PerFrame(const std::vector<Segment>& segments, int frames) {
    // A score of -30 over frames 4 to 6 becomes -10 in each. Frames outside the segments stay 0,
    // and frames must exceed the last segment's lastFrame.
    std::vector<double> perFrame(static_cast<size_t>(frames), 0.0);
    for (const Segment& s : segments)
        for (int f = s.firstFrame; f <= s.lastFrame; ++f)
            perFrame[static_cast<size_t>(f)] = static_cast<double>(s.acousticScore) / (s.lastFrame - s.firstFrame + 1);
    return perFrame;
}

double GopDecoder::Total(const std::vector<Segment>& segments) {
    double total = 0;
    for (const Segment& s : segments) total += s.acousticScore;
    return total;
}

GopMeasure GopDecoder::Measure(const std::vector<int16_t>& pcm, const std::string& key,
                               const std::vector<Pronunciation>& alternatives) {
    GopMeasure measure;
    const std::string forcedName = ForcedSearch(key, alternatives);
    if (forcedName.empty()) {
        measure.message = "cannot build an alignment for \"" + key + "\"";
        return measure;
    }
    const std::vector<Segment> forced = Run(forcedName, pcm);
    const std::vector<Segment> loop = Run(kLoopSearch, pcm);
    // Without the loop there is nothing to compare with, so this is a failure, whereas a missing
    // forced path is a valid result with the worst score.
    if (loop.empty()) {
        measure.message = "the phone loop found no path through the audio";
        return measure;
    }
    measure.ok = true;
    if (forced.empty()) {
        // Not even the wide beams kept a path: the audio is nothing like the expected text.
        measure.wordGop = -std::numeric_limits<double>::infinity();
        return measure;
    }

    // The table reaches to the later end of the two runs, so the slice taken for a forced phone
    // stays inside it even if the loop stops sooner.
    const std::vector<double> loopPerFrame =
        PerFrame(loop, std::max(forced.back().lastFrame, loop.back().lastFrame) + 1);
    int wordFrames = 0;
    for (const Segment& s : forced) {
        if (s.word == kSilenceWord) continue;
        const int length = s.lastFrame - s.firstFrame + 1;
        wordFrames += length;
        const double loopScore =
            std::accumulate(loopPerFrame.begin() + s.firstFrame, loopPerFrame.begin() + s.lastFrame + 1, 0.0);
        // A forced score of -500 against -400 for the loop over 5 frames is -100 units, about
        // -10.24 nats, or -2.05 per frame.
        measure.phoneGops.emplace_back(PhoneOfWord(s.word), (s.acousticScore - loopScore) * kNatsPerScoreUnit / length);
    }
    // Silence counts in both totals but not in the divisor, so long pauses do not thin out a bad
    // fit. With no word frames the score is minus infinity, which also avoids dividing by zero.
    measure.wordGop = wordFrames > 0 ? (Total(forced) - Total(loop)) * kNatsPerScoreUnit / wordFrames
                                     : -std::numeric_limits<double>::infinity();
    return measure;
}

}  // namespace zibbo::services
