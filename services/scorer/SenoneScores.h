#pragma once

#include <vector>

#include "scorer/TiedMixtures.h"

namespace zibbo::services {

// The senone log-likelihoods of one clip. Each frame's best Gaussians are found once; a senone's scores are
// computed for every frame the first time a search asks for it, so the searches share the work and only the
// senones some search uses are ever computed.
class SenoneScores {
  public:
    SenoneScores(const TiedMixtures& mixtures, const std::vector<TiedMixtures::Frame>& features, int senoneCount);

    int Frames() const { return static_cast<int>(best.size()); }
    // The senone's natural-log likelihood at each frame; valid as long as this object.
    const float* Of(int senone);

  private:
    const TiedMixtures& mixtures;
    std::vector<TiedMixtures::FrameBest> best;
    // One row of Frames() scores per senone, empty until some search asks; rows never move once filled.
    std::vector<std::vector<float>> rows;
};

}  // namespace zibbo::services
