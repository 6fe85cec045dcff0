/*
 * Ties one clip's features to the shared model: the constructor runs the per-frame search, senone
 * rows then fill on demand without a lock, so an object serves one thread and must not outlive its
 * mixtures.
 */
#include "scorer/SenoneScores.h"

namespace zibbo::services {

SenoneScores::SenoneScores(const TiedMixtures& mixtures, const std::vector<TiedMixtures::Frame>& features,
                           int senoneCount)
    : mixtures(mixtures), best(features.size()), rows(static_cast<size_t>(senoneCount)) {
    for (size_t f = 0; f < features.size(); ++f) mixtures.FindBest(features[f], best[f]);
}

const float* SenoneScores::Of(int senone) {
    std::vector<float>& row = rows[static_cast<size_t>(senone)];
    if (row.empty()) {
        row.reserve(best.size());
        for (const TiedMixtures::FrameBest& frame : best) row.push_back(mixtures.SenoneScore(senone, frame));
    }
    return row.data();
}

}  // namespace zibbo::services
