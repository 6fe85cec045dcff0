#pragma once

#include <array>
#include <string>
#include <vector>

#include "scorer/CepstralFeatures.h"
#include "scorer/ModelDefinition.h"
#include "scorer/TiedMixtures.h"

namespace zibbo::services {

// The pocketsphinx en-us acoustic model read from its folder: phone definitions, densities, transitions and
// the front end it was trained with. Read-only once loaded, so every scoring thread shares one.
class AcousticModel {
  public:
    // Natural-log transition probabilities from each state to each state; the last column leaves the phone.
    using Transitions =
        std::array<std::array<float, ModelDefinition::kStatesPerPhone + 1>, ModelDefinition::kStatesPerPhone>;

    // False (and a message) when a file is missing or does not fit the others.
    bool Load(const std::string& dir, std::string& error);

    const ModelDefinition& Definition() const { return definition; }
    const TiedMixtures& Mixtures() const { return mixtures; }
    const CepstralFeatures& Features() const { return features; }
    const Transitions& TransitionsOf(int phone) const {
        return transitions[static_cast<size_t>(definition.TransitionMatrix(phone))];
    }

  private:
    bool LoadTransitions(const std::string& path, std::string& error);

    ModelDefinition definition;
    TiedMixtures mixtures;
    CepstralFeatures features;
    std::vector<Transitions> transitions;
};

}  // namespace zibbo::services
