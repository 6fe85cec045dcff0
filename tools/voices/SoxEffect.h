#pragma once

#include <string>
#include <vector>

#include "speech/FliteVoice.h"

namespace zibbo::voices {

// Runs a clip through the sox program with one effect ("speed 1.3"); the clip keeps its sample rate.
class SoxEffect {
  public:
    SoxEffect(std::string soxProgram, std::vector<std::string> effect);
    // Throws when sox fails.
    services::Speech Apply(const services::Speech& speech) const;

  private:
    std::string soxProgram;
    std::vector<std::string> effect;
};

}  // namespace zibbo::voices
