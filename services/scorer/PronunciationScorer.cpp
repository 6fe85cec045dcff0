#include "scorer/PronunciationScorer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "host/core/Log.h"
#include "scorer/CmuDictionary.h"
#include "scorer/DecoderPool.h"
#include "scorer/LetterToSound.h"
#include "scorer/Resampler.h"
#include "scorer/SpeechGate.h"

namespace zibbo::services {
namespace {

constexpr int kDecoderRate = 16000;
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
// Fitted on synthetic voices: 50 at a GOP of -6 nats per frame, 80 at -3.
constexpr double kGopAtHalf = -6.0;
constexpr double kGopSpread = 2.16;
constexpr uint32_t kDitherSeed = 1;
constexpr int kDitherAmplitude = 32;  // a quiet microphone's floor, about -65 dBFS

std::string ModelDir() {
    const char* overridden = std::getenv("ZIBBO_PS_MODEL_DIR");
    return overridden != nullptr && *overridden != '\0' ? overridden : ZIBBO_PS_MODEL_DIR;
}

int ToScore(double gop) {
    if (!std::isfinite(gop)) return 0;
    const double score = 100.0 / (1.0 + std::exp(-(gop - kGopAtHalf) / kGopSpread));
    return std::clamp(static_cast<int>(std::lround(score)), 0, 100);
}

// Lower-cased and trimmed; empty when it is not a single word of letters and apostrophes.
std::string NormaliseText(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string word;
    for (char c : text.substr(first, last - first + 1)) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((lower < 'a' || lower > 'z') && lower != '\'') return {};
        word += lower;
    }
    return word;
}

// Digital silence (padding, muted stretches) turns into fake speech after the decoder's mean
// normalisation: one bit of dither still cost a padded word most of its score, a quiet microphone's
// noise floor does not. A fixed seed keeps scores repeatable, and both searches see the same samples.
void Dither(std::vector<int16_t>& pcm) {
    uint32_t state = kDitherSeed;
    for (int16_t& sample : pcm) {
        state = state * 1664525u + 1013904223u;
        const int noise = static_cast<int>((state >> 16) % (2 * kDitherAmplitude + 1)) - kDitherAmplitude;
        sample = static_cast<int16_t>(std::clamp(sample + noise, -32768, 32767));
    }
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
    DecoderPool decoders{ModelDir() + "/en-us"};

    // Phonic sounds first: the dictionary spells single letters by name ("s" is "EH S").
    std::vector<Pronunciation> PronunciationsOf(const std::string& text) const {
        std::vector<Pronunciation> found = LetterToSound::Phonic(text);
        if (found.empty()) found = dictionary.Find(text);
        if (found.empty()) {
            Pronunciation guess = LetterToSound::Spell(text);
            if (!guess.empty()) found.push_back(std::move(guess));
        }
        return found;
    }

    PronunciationScore Measure(const std::vector<int16_t>& pcm, const std::string& text,
                               const std::vector<Pronunciation>& alternatives) {
        PronunciationScore result;
        result.ok = true;
        result.phones = ZeroScores(alternatives.front());
        const SpeechGate::Span span = SpeechGate::Find(pcm);
        if (!span.speech) return result;

        std::vector<int16_t> speech(pcm.begin() + static_cast<std::ptrdiff_t>(span.begin),
                                    pcm.begin() + static_cast<std::ptrdiff_t>(span.end));
        Dither(speech);
        std::string error;
        DecoderPool::Lease decoder = decoders.Acquire(error);
        if (!decoder) return Failure(error);
        const GopMeasure measure = decoder->Measure(speech, text, alternatives);
        if (!measure.ok) return Failure(measure.message);

        result.score = ToScore(measure.wordGop);
        if (!measure.phoneGops.empty()) result.phones.clear();
        for (const auto& [phone, gop] : measure.phoneGops) result.phones.push_back({phone, ToScore(gop)});
        return result;
    }

    static PronunciationScore Failure(std::string message) {
        host::Log::Error("Scorer: " + message);
        PronunciationScore result;
        result.message = std::move(message);
        return result;
    }
};

PronunciationScorer::PronunciationScorer() : impl(std::make_unique<Impl>()) {
    const std::string dir = ModelDir();
    if (!impl->dictionary.Load(dir + "/cmudict-en-us.dict", impl->initError)) {
        host::Log::Error("Scorer: " + impl->initError);
        return;
    }
    // Load the first decoder now, so a missing model shows at start-up and the first request is not slow.
    DecoderPool::Lease first = impl->decoders.Acquire(impl->initError);
    if (!first) host::Log::Error("Scorer: " + impl->initError);
}

PronunciationScorer::~PronunciationScorer() = default;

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
        result.message = "expected text \"" + expectedText + "\" is not a single word or phonic";
    } else if (const std::vector<Pronunciation> alternatives = impl->PronunciationsOf(text); alternatives.empty()) {
        result.message = "no pronunciation is known for \"" + expectedText + "\"";
    } else {
        result = impl->Measure(Resampler::Convert(pcm, sampleRate, kDecoderRate), text, alternatives);
    }
    result.scorerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace zibbo::services
