#include "scorer/PronunciationMatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include "scorer/ForcedAligner.h"
#include "scorer/PhoneLoop.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {
namespace {

constexpr size_t kFrameShift = 160;   // 10 ms at 16 kHz
constexpr size_t kFrameLength = 410;  // the front end's 25.6 ms window
constexpr float kImpossible = -std::numeric_limits<float>::infinity();

// A near miss must beat the expected pronunciation by this many nats to count: a child trying a word says
// it more often than any one slip of it, and near misses are many.
constexpr double kNearMissOdds = 10.0;
// Per frame, what it costs to call the word's frames noise or something else: enough that a word's weak
// consonants stay the word's, little enough that a cough, a breath or a giggle is not forced into it.
constexpr float kNoiseCost = 6.0f;
constexpr float kGarbageCost = 8.0f;
// Per frame, what it costs to say the clip is no word anyone expected: a sequence of any phones in the word's
// place. Babble, a knock's ring or another word altogether fits that far better than any listed word; the
// right word, even in a child's voice, loses less than this to it.
constexpr float kAnythingCost = 2.0f;

// How many of the strongest near misses, and of the other words, are aligned again at the other warps: a
// warp moves a fit by a few nats, so only these could overtake the word; the rest would only cost time.
constexpr size_t kRetried = 3;

struct Best {
    ForcedAligner::Alignment alignment;
    const Pronunciation* pronunciation = nullptr;
    size_t hearing = 0;  // the warp it fits best at
};

float MaxOf(SenoneScores& scores, const std::array<int, 3>& senones, int t) {
    float best = kImpossible;
    for (int senone : senones) best = std::max(best, scores.Of(senone)[t]);
    return best;
}

}  // namespace

std::vector<int> PronunciationMatcher::BasePhones(const Pronunciation& pronunciation) const {
    std::vector<int> phones;
    for (const std::string& name : pronunciation) {
        const int phone = model.Definition().BasePhone(name);
        // Silence is refused like an unknown phone, and either drops the whole pronunciation
        // rather than shortening it.
        if (phone < 0 || phone == model.Definition().Silence()) return {};
        phones.push_back(phone);
    }
    return phones;
}

std::vector<float> PronunciationMatcher::Filler(SenoneScores& scores, const std::vector<bool>& loud) const {
    const ModelDefinition& definition = model.Definition();
    const int noise = definition.BasePhone("+NSN+");
    std::vector<float> filler(static_cast<size_t>(scores.Frames()), kImpossible);
    for (int t = 0; t < scores.Frames(); ++t) {
        float any = kImpossible;
        for (int p = 0; p < definition.BasePhoneCount(); ++p)
            any = std::max(any, MaxOf(scores, definition.Senones(p), t));
        float best = any - kGarbageCost;
        if (noise >= 0) best = std::max(best, MaxOf(scores, definition.Senones(noise), t) - kNoiseCost);
        if (!loud[static_cast<size_t>(t)])
            best = std::max(best, MaxOf(scores, definition.Senones(definition.Silence()), t));
        filler[static_cast<size_t>(t)] = best;
    }
    return filler;
}

// The clip as heard through one warp of the filter bank, with what the word may take of it.
struct PronunciationMatcher::Hearing {
    Hearing(const AcousticModel& model, const std::vector<int16_t>& pcm, double warp)
        : scores(model.Mixtures(), model.Features().Compute(pcm, warp), model.Definition().SenoneCount()) {}

    SenoneScores scores;
    std::vector<float> filler;
    std::vector<bool> speechMay;
    std::optional<ForcedAligner> aligner;
};

std::vector<std::unique_ptr<PronunciationMatcher::Hearing>> PronunciationMatcher::Hear(
    const std::vector<int16_t>& pcm, const LoudTest& loudWithin, const std::vector<bool>& nearVoice,
    const std::vector<double>& warps) const {
    std::vector<std::unique_ptr<Hearing>> hearings;
    for (double warp : warps) {
        auto hearing = std::make_unique<Hearing>(model, pcm, warp);
        const size_t frames = static_cast<size_t>(hearing->scores.Frames());
        if (frames == 0) return {};
        std::vector<bool> loud;
        for (size_t t = 0; t < frames; ++t) loud.push_back(loudWithin(t * kFrameShift, t * kFrameShift + kFrameLength));
        hearing->filler = Filler(hearing->scores, loud);
        hearing->speechMay = nearVoice;
        hearing->speechMay.resize(frames, nearVoice.empty() || nearVoice.back());
        hearing->aligner.emplace(model, hearing->scores, hearing->filler, hearing->speechMay);
        hearings.push_back(std::move(hearing));
    }
    return hearings;
}

MatchMeasure PronunciationMatcher::Measure(const std::vector<int16_t>& pcm, const LoudTest& loudWithin,
                                           const std::vector<bool>& nearVoice, const std::vector<double>& warps,
                                           const std::vector<Pronunciation>& expected,
                                           const Competitors::Rivals& rivals) const {
    MatchMeasure measure;
    const std::vector<std::unique_ptr<Hearing>> hearings = Hear(pcm, loudWithin, nearVoice, warps);
    if (hearings.empty()) {
        measure.message = "the clip is too short to score";
        return measure;
    }
    // Every pronunciation at the first warp, best first; then the first `retried` of them at the others, each
    // keeping the warp it fits best: a child's voice is not stretched to suit the word alone.
    const auto best = [&](const std::vector<Pronunciation>& pronunciations, size_t retried) {
        std::vector<Best> found;
        for (const Pronunciation& pronunciation : pronunciations) {
            const std::vector<int> phones = BasePhones(pronunciation);
            if (phones.empty()) continue;
            ForcedAligner::Alignment alignment = hearings.front()->aligner->Align(phones);
            if (alignment.found) found.push_back({std::move(alignment), &pronunciation, 0});
        }
        const auto better = [](const Best& a, const Best& b) { return a.alignment.score > b.alignment.score; };
        std::sort(found.begin(), found.end(), better);
        for (size_t i = 0; i < std::min(retried, found.size()); ++i)
            for (size_t h = 1; h < hearings.size(); ++h) {
                ForcedAligner::Alignment alignment = hearings[h]->aligner->Align(BasePhones(*found[i].pronunciation));
                if (alignment.found && alignment.score > found[i].alignment.score)
                    found[i] = {std::move(alignment), found[i].pronunciation, h};
            }
        const auto top = std::min_element(found.begin(), found.end(), better);
        return top == found.end() ? Best{} : std::move(*top);
    };
    const Best word = best(expected, expected.size());
    if (word.pronunciation == nullptr) {
        measure.message = "cannot align the expected text";
        return measure;
    }
    measure.ok = true;
    const std::vector<float> loop = PhoneLoop(model, hearings[word.hearing]->scores).Decode();
    for (size_t p = 0; p < word.alignment.phones.size(); ++p) {
        const ForcedAligner::Phone& phone = word.alignment.phones[p];
        const int frames = phone.lastFrame - phone.firstFrame + 1;
        const double free = std::accumulate(loop.begin() + phone.firstFrame, loop.begin() + phone.lastFrame + 1, 0.0);
        measure.phoneGops.emplace_back((*word.pronunciation)[p], (phone.acoustic - free) / frames);
    }
    const Best nearMiss = best(rivals.nearMisses, kRetried);
    const Best other = best(rivals.others, kRetried);
    // Per frame: a competitor that explains the clip better counts over the shorter of the two words, one
    // that does worse over the longer, so a word stretched over a cough or a breath to be there at all does
    // not thin the evidence against it.
    const auto over = [&](const Best& rival, double odds) {
        const double difference = word.alignment.score - rival.alignment.score + odds;
        const size_t own = word.alignment.wordFrames.size(), theirs = rival.alignment.wordFrames.size();
        const size_t frames = difference < 0 ? std::min(own, theirs) : std::max(own, theirs);
        return difference / static_cast<double>(std::max<size_t>(frames, 1));
    };
    measure.margin = std::numeric_limits<double>::infinity();
    if (nearMiss.pronunciation != nullptr) measure.margin = over(nearMiss, kNearMissOdds);
    if (other.pronunciation != nullptr) measure.margin = std::min(measure.margin, over(other, 0));
    // Over the word's own frames: a few frames of any phones beside the room's silence are no word at all.
    double anything = -std::numeric_limits<double>::infinity();
    for (const std::unique_ptr<Hearing>& hearing : hearings)
        if (const ForcedAligner::Alignment fit = hearing->aligner->AlignAnything(kAnythingCost); fit.found)
            anything = std::max(anything, fit.score);
    if (std::isfinite(anything))
        measure.margin = std::min(measure.margin, (word.alignment.score - anything) /
                                                      static_cast<double>(std::max<size_t>(word.alignment.wordFrames.size(), 1)));
    if (!std::isfinite(measure.margin)) measure.margin = 0;
    return measure;
}

}  // namespace zibbo::services
