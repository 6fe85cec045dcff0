#pragma once

#include <vector>

#include "scorer/AcousticModel.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {

// The best sequence of any phones (context-independent, silence and noise included) through a clip: what
// the audio sounds like with no word expected, the yardstick for how well the expected word fits.
class PhoneLoop {
  public:
    PhoneLoop(const AcousticModel& model, SenoneScores& scores) : model(model), scores(scores) {}

    // The acoustic log-likelihood of each frame on the best path; empty for a clip without frames.
    std::vector<float> Decode();

  private:
    const AcousticModel& model;
    SenoneScores& scores;
};

}  // namespace zibbo::services
