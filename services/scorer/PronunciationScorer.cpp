#include "scorer/PronunciationScorer.h"

#include <err.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "host/core/Log.h"
#include "scorer/AcousticModel.h"
#include "scorer/CmuDictionary.h"
#include "scorer/Competitors.h"
#include "scorer/Confusions.h"
#include "scorer/Frication.h"
#include "scorer/LetterToSound.h"
#include "scorer/PronunciationMatcher.h"
#include "scorer/Resampler.h"
#include "scorer/SpeechGate.h"
#include "scorer/Voicing.h"

namespace zibbo::services {
namespace {

constexpr int kDecoderRate = 16000;
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr int kPassScore = 50;  // the lesson's line
// A hiss heard without a voice must tilt at least this far to the high frequencies (see Frication) to be a
// mouth's: "s", "sh", "f" and "th" reach +2 dB and more, pink noise about -2 dB, a rumble or a hum far less.
constexpr double kHissTiltDb = 0.0;
struct Lines {
    double half;
    double eighty;
};
// Calibrated on the tuning voices, child-like ones among them (see tools/scorer-table): the margin over the
// best competitor, in nats per frame, that scores 50 and the one that scores 80. The pass line lies below a
// tie: the acoustic model often prefers a near miss of the right word, and a child failing the right word
// costs more than a near miss passing. Phonics have more competitors of their own shape (every other sound),
// so they pass lower.
constexpr Lines kWordLines{-2.2, -1.0};
constexpr Lines kPhonicLines{-2.5, -1.7};
// The filter bank is stretched by up to this much for a high voice: a child's shorter vocal tract puts
// every formant higher than the model's adult speakers had them (a young child's by a third and more). Pitch
// goes with it, and it is what a clip shows most plainly: from the low pitch on, the warp grows to its most
// at the high one, in steps the front end accepts. Pitch says only roughly how short the tract is, and on
// high voices more often too little than too much: the warp a step above is tried as well, and each
// pronunciation keeps whichever fits it better.
constexpr double kMostWarp = 1.35;
constexpr double kWarpLowPitch = 150;
constexpr double kWarpHighPitch = 300;
constexpr double kWarpStep = 0.05;
// Each phone against the free phone loop over its own frames: 50 and 80.
constexpr double kPhoneGopAtHalf = -6.0;
constexpr double kPhoneGopAtEighty = -3.0;
// The frames of 10 ms a word needing the voice may reach from its nearest voiced one: far enough for a held
// "s" or the burst after a "t", too short to take in a cough or a breath said apart from the word.
constexpr size_t kVoiceReach = 30;
// A word heard with fewer voiced frames than this was noise (or nothing), however its phones fit.
constexpr int kMinVoicedFrames = 3;
constexpr uint32_t kDitherSeed = 1;
constexpr int kDitherAmplitude = 32;  // a quiet microphone's floor, about -65 dBFS

std::string ModelDir() {
    const char* overridden = std::getenv("ZIBBO_PS_MODEL_DIR");
    return overridden != nullptr && *overridden != '\0' ? overridden : ZIBBO_PS_MODEL_DIR;
}

double WarpFor(double pitch) {
    const double share = std::clamp((pitch - kWarpLowPitch) / (kWarpHighPitch - kWarpLowPitch), 0.0, 1.0);
    return 1.0 + std::round(share * (kMostWarp - 1.0) / kWarpStep) * kWarpStep;
}

// A logistic curve through 50 at `half` and 80 at `eighty`.
int ToScore(double value, double half, double eighty) {
    if (!std::isfinite(value)) return 0;
    const double spread = (eighty - half) / std::log(4.0);
    const double score = 100.0 / (1.0 + std::exp(-(value - half) / spread));
    return std::clamp(static_cast<int>(std::lround(score)), 0, 100);
}

// Lower-cased, trimmed, blanks between words made one; empty when it holds anything but letters,
// apostrophes, hyphens and blanks. The lessons list "ping pong" and "yo-yo" beside single words.
std::string NormaliseText(const std::string& text) {
    std::string normal;
    for (char c : text) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::isspace(static_cast<unsigned char>(lower))) {
            if (!normal.empty() && normal.back() != ' ') normal += ' ';
        } else if ((lower >= 'a' && lower <= 'z') || lower == '\'' || lower == '-') {
            normal += lower;
        } else {
            return {};
        }
    }
    if (!normal.empty() && normal.back() == ' ') normal.pop_back();
    return normal.find_first_not_of("-' ") == std::string::npos ? std::string{} : normal;
}

// The words of a text of several, split at blanks and hyphens.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find_first_of(" -", at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Digital silence (padding, muted stretches) turns into fake speech after the decoder's mean
// normalisation: one bit of dither still cost a padded word most of its score, a quiet microphone's
// noise floor does not. A fixed seed keeps scores repeatable.
void Dither(std::vector<int16_t>& pcm) {
    uint32_t state = kDitherSeed;
    for (int16_t& sample : pcm) {
        state = state * 1664525u + 1013904223u;
        const int noise = static_cast<int>((state >> 16) % (2 * kDitherAmplitude + 1)) - kDitherAmplitude;
        sample = static_cast<int16_t>(std::clamp(sample + noise, -32768, 32767));
    }
}

bool IsVoiced(const std::string& phone) {
    static const std::vector<std::string> unvoiced = {"CH", "F", "HH", "K", "P", "S", "SH", "T", "TH"};
    return std::find(unvoiced.begin(), unvoiced.end(), phone) == unvoiced.end();
}

bool IsFricative(const std::string& phone) {
    static const std::vector<std::string> fricatives = {"CH", "F", "S", "SH", "TH"};
    return std::find(fricatives.begin(), fricatives.end(), phone) != fricatives.end();
}

// True when the text may be said as a hiss alone ("s", "sh", "f", "th"): then only its high frequencies tell
// it from the room's noise.
bool MayBeAHiss(const std::vector<Pronunciation>& alternatives) {
    return std::any_of(alternatives.begin(), alternatives.end(),
                       [](const Pronunciation& p) { return std::all_of(p.begin(), p.end(), IsFricative); });
}

// True when every way of saying the text needs the voice (a vowel or a voiced consonant): "s" and "sh" do
// not, so they are not held to it.
bool NeedsVoice(const std::vector<Pronunciation>& alternatives) {
    return std::all_of(alternatives.begin(), alternatives.end(),
                       [](const Pronunciation& p) { return std::any_of(p.begin(), p.end(), IsVoiced); });
}

// The frames a word needing the voice may take: those within reach of a voiced one (all, when none is).
std::vector<bool> NearVoice(const std::vector<size_t>& periods) {
    const std::vector<bool> held = Voicing::Held(periods);
    std::vector<bool> near(held.size(), false);
    for (size_t f = 0; f < held.size(); ++f) {
        if (!held[f]) continue;
        const size_t from = f > kVoiceReach ? f - kVoiceReach : 0;
        for (size_t g = from; g < std::min(held.size(), f + kVoiceReach + 1); ++g) near[g] = true;
    }
    if (std::find(near.begin(), near.end(), true) == near.end()) return {};
    return near;
}

std::vector<PhoneScore> ZeroScores(const Pronunciation& phones) {
    std::vector<PhoneScore> scores;
    for (const std::string& phone : phones) scores.push_back({phone, 0});
    return scores;
}

}  // namespace

struct PronunciationScorer::Impl {
    std::string initError;
    CmuDictionary dictionary;
    AcousticModel model;
    std::unique_ptr<Competitors> competitors;

    // Phonic sounds first: the dictionary spells single letters by name ("s" is "EH S").
    std::vector<Pronunciation> PronunciationsOf(const std::string& text) const {
        std::vector<Pronunciation> found = LetterToSound::Phonic(text);
        if (found.empty()) found = WordPronunciations(text);
        return Confusions::WithAccents(std::move(found));
    }

    // The dictionary lists some texts of several words with hyphens ("ping-pong"); others are said word
    // by word, a letter among them by its name ("t-rex").
    std::vector<Pronunciation> WordPronunciations(const std::string& text) const {
        std::string hyphened = text;
        std::replace(hyphened.begin(), hyphened.end(), ' ', '-');
        if (std::vector<Pronunciation> found = dictionary.Find(hyphened); !found.empty()) return found;
        Pronunciation joined;
        for (const std::string& word : WordsOf(text)) {
            const std::vector<Pronunciation> listed = dictionary.Find(word);
            const Pronunciation phones = listed.empty() ? LetterToSound::Spell(word) : listed.front();
            if (phones.empty()) return {};
            joined.insert(joined.end(), phones.begin(), phones.end());
        }
        if (joined.empty()) return {};
        return {joined};
    }

    std::vector<Pronunciation> Vocabulary(const std::vector<std::string>& words) const {
        std::vector<Pronunciation> pronunciations;
        for (const std::string& word : words) {
            const std::string text = NormaliseText(word);
            if (text.empty() || !LetterToSound::Phonic(text).empty()) continue;
            std::vector<Pronunciation> found = PronunciationsOf(text);
            if (!found.empty()) pronunciations.push_back(std::move(found.front()));
        }
        return pronunciations;
    }

    PronunciationScore Measure(std::vector<int16_t> pcm, const std::string& text,
                               const std::vector<Pronunciation>& alternatives) const {
        PronunciationScore result;
        result.ok = true;
        result.phones = ZeroScores(alternatives.front());
        const SpeechGate::Span span = SpeechGate::Find(pcm);
        if (!span.speech) return Failed(std::move(result), FailureReason::NoSpeech);
        const bool voiced = Voicing::Heard(pcm, span.begin, span.end, kMinVoicedFrames);
        const bool needsVoice = NeedsVoice(alternatives);
        if (needsVoice && !voiced) return Failed(std::move(result), FailureReason::Noise);
        if (!voiced && MayBeAHiss(alternatives) && Frication::Tilt(pcm, span.coreBegin, span.coreEnd) < kHissTiltDb)
            return Failed(std::move(result), FailureReason::Noise);

        std::vector<int16_t> speech(pcm.begin() + static_cast<std::ptrdiff_t>(span.begin),
                                    pcm.begin() + static_cast<std::ptrdiff_t>(span.end));
        Dither(speech);
        const bool phonic = !LetterToSound::Phonic(text).empty();
        const std::vector<size_t> periods = Voicing::Periods(speech, 0, speech.size());
        const double warp = WarpFor(Voicing::MedianPitch(periods));
        const std::vector<double> warps{warp, warp + kWarpStep};
        const std::vector<bool> nearVoice = needsVoice ? NearVoice(periods) : std::vector<bool>{};
        const auto loud = [&](size_t from, size_t to) { return span.LoudWithin(span.begin + from, span.begin + to); };
        const MatchMeasure measure = PronunciationMatcher(model).Measure(speech, loud, nearVoice, warps, alternatives,
                                                                         competitors->For(alternatives, phonic));
        if (!measure.ok) return Failure(measure.message);
        result.margin = measure.margin;
        const Lines& lines = phonic ? kPhonicLines : kWordLines;
        result.score = ToScore(measure.margin, lines.half, lines.eighty);
        // A voice that misses the line said something other than the text, as far as the scorer can hear.
        if (voiced && result.score < kPassScore) result.failure = FailureReason::OtherSpeech;
        result.phones.clear();
        for (const auto& [phone, gop] : measure.phoneGops)
            result.phones.push_back({phone, ToScore(gop, kPhoneGopAtHalf, kPhoneGopAtEighty)});
        return result;
    }

    static PronunciationScore Failed(PronunciationScore result, FailureReason reason) {
        result.failure = reason;
        return result;
    }

    static PronunciationScore Failure(std::string message) {
        host::Log::Error("Scorer: " + message);
        PronunciationScore result;
        result.message = std::move(message);
        return result;
    }
};

PronunciationScorer::PronunciationScorer(const std::vector<std::string>& vocabulary) : impl(std::make_unique<Impl>()) {
    // The library's front end logs its settings to stderr; the scorer reports its own failures.
    err_set_logfp(nullptr);
    const std::string dir = ModelDir();
    if (!impl->dictionary.Load(dir + "/cmudict-en-us.dict", impl->initError) ||
        !impl->model.Load(dir + "/en-us", impl->initError)) {
        host::Log::Error("Scorer: " + impl->initError);
        return;
    }
    impl->competitors = std::make_unique<Competitors>(impl->Vocabulary(vocabulary));
}

PronunciationScorer::~PronunciationScorer() = default;

std::vector<std::string> PronunciationScorer::ListedWords(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#') words.push_back(line.substr(0, line.find('\t')));
    return words;
}

PronunciationScore PronunciationScorer::Score(const std::vector<int16_t>& pcm, int sampleRate,
                                              const std::string& expectedText) {
    const auto started = std::chrono::steady_clock::now();
    PronunciationScore result;
    const std::string text = NormaliseText(expectedText);
    if (!impl->initError.empty()) {
        result.message = "the scorer is not available: " + impl->initError;
    } else if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        result.message = "unsupported sample rate " + std::to_string(sampleRate) + " Hz";
    } else if (text.empty()) {
        result.message = "expected text \"" + expectedText + "\" is not a word or phonic";
    } else if (const std::vector<Pronunciation> alternatives = impl->PronunciationsOf(text); alternatives.empty()) {
        result.message = "no pronunciation is known for \"" + expectedText + "\"";
    } else {
        result = impl->Measure(Resampler::Convert(pcm, sampleRate, kDecoderRate), text, alternatives);
    }
    result.scorerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace zibbo::services
