/*
 * Measures a clip by aligning pronunciations to it, with one set of senone scores shared by every
 * alignment and the free phone loop. The best expected alignment gives the frames over which each
 * phone is compared with the loop, and its total score is then set against the best rival's.
 */
#include "scorer/PronunciationMatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "scorer/ForcedAligner.h"
#include "scorer/PhoneLoop.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {
namespace {

constexpr size_t kFrameShift = 160;   // 10 ms at 16 kHz
constexpr size_t kFrameLength = 410;  // the front end's 25.6 ms window
// A near miss must beat the expected pronunciation by this many nats to count: a child trying a word says
// it more often than any one slip of it, and near misses are many.
constexpr double kNearMissOdds = 20.0;

// The pointer refers into the list that was searched, so that list must outlive this; null means
// that nothing aligned.
struct Best {
    ForcedAligner::Alignment alignment;
    const Pronunciation* pronunciation = nullptr;
};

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

MatchMeasure PronunciationMatcher::Measure(const std::vector<int16_t>& pcm, size_t coreBegin, size_t coreEnd,
                                           const std::vector<Pronunciation>& expected,
                                           const Competitors::Rivals& rivals) const {
    MatchMeasure measure;
    SenoneScores scores(model.Mixtures(), model.Features().Compute(pcm), model.Definition().SenoneCount());
    // The last frame whose whole window fits before coreEnd: 16000 gives (16000 - 410) / 160 = 97.
    // The comparison also keeps the unsigned subtraction from wrapping.
    const int lastCoreFrame =
        coreEnd > coreBegin + kFrameLength ? static_cast<int>((coreEnd - kFrameLength) / kFrameShift) : -1;
    ForcedAligner aligner(model, scores, static_cast<int>(coreBegin / kFrameShift), lastCoreFrame);
    const auto best = [&](const std::vector<Pronunciation>& pronunciations) {
        Best found;
        for (const Pronunciation& pronunciation : pronunciations) {
            const std::vector<int> phones = BasePhones(pronunciation);
            if (phones.empty()) continue;
            ForcedAligner::Alignment alignment = aligner.Align(phones);
            // On equal scores the pronunciation listed first wins.
            if (alignment.found && (found.pronunciation == nullptr || alignment.score > found.alignment.score))
                found = {std::move(alignment), &pronunciation};
        }
        return found;
    };
    const Best word = best(expected);
    if (word.pronunciation == nullptr) {
        measure.message = scores.Frames() == 0 ? "the clip is too short to score" : "cannot align the expected text";
        return measure;
    }
    measure.ok = true;
    int wordFrames = 0;
    const std::vector<float> loop = PhoneLoop(model, scores).Decode();
    for (size_t p = 0; p < word.alignment.phones.size(); ++p) {
        const ForcedAligner::Phone& phone = word.alignment.phones[p];
        const int frames = phone.lastFrame - phone.firstFrame + 1;
        // lastFrame is inclusive, hence the + 1. A phone of 5 frames scoring -50 where the loop
        // scores -40 gets -2 per frame.
        const double free = std::accumulate(loop.begin() + phone.firstFrame, loop.begin() + phone.lastFrame + 1, 0.0);
        measure.phoneGops.emplace_back((*word.pronunciation)[p], (phone.acoustic - free) / frames);
        wordFrames += frames;
    }
    const Best nearMiss = best(rivals.nearMisses);
    const Best other = best(rivals.others);
    double rival = -std::numeric_limits<double>::infinity();
    if (nearMiss.pronunciation != nullptr) rival = nearMiss.alignment.score - kNearMissOdds;
    // With a near miss at -480, lowered to -500, and another rival at -495, the rival score is
    // -495; a word at -450 over 90 frames then has a margin of 0.5.
    if (other.pronunciation != nullptr) rival = std::max(rival, other.alignment.score);
    // When no competitor aligned, rival is still infinite and the margin keeps its default of 0.
    if (std::isfinite(rival)) measure.margin = (word.alignment.score - rival) / std::max(wordFrames, 1);
    return measure;
}

}  // namespace zibbo::services
