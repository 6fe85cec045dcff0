/*
 * Loads the parts of an acoustic model from one folder and checks that they fit together. The
 * phone definitions come first, because the mixtures are loaded with their BaseOfSenones; the
 * first failure stops the chain and leaves its message in error. LoadTransitions turns stored
 * counts into natural-log probabilities, row by row.
 */
#include "scorer/AcousticModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "scorer/ParameterFile.h"

namespace zibbo::services {
namespace {

constexpr float kTransitionFloor = 1e-4f;
constexpr int kStates = ModelDefinition::kStatesPerPhone;

}  // namespace

bool AcousticModel::Load(const std::string& dir, std::string& error) {
    if (!definition.Load(dir + "/mdef", error) || !mixtures.Load(dir, definition.BaseOfSenones(), error) ||
        !features.Load(dir, error) || !LoadTransitions(dir + "/transition_matrices", error))
        return false;
    if (definition.BasePhoneCount() != mixtures.Codebooks() || definition.Silence() < 0) {
        error = "the model in " + dir + " is not phonetically tied (one codebook per base phone)";
        return false;
    }
    return true;
}

// Stored as counts per matrix, source state and destination (the last destination leaves the phone).
bool AcousticModel::LoadTransitions(const std::string& path, std::string& error) {
    ParameterFile file;
    if (!file.Open(path, error)) return false;
    std::vector<int32_t> shape;
    std::vector<float> counts;
    // Four integers come before the data: matrices, source states, destinations and the total
    // number of counts. The total must equal the product of the others, so 42 matrices of 3 by 4
    // need 504.
    if (!file.ReadInts(shape, 4) || shape[0] <= 0 || shape[1] != kStates || shape[2] != kStates + 1 ||
        shape[3] != shape[0] * shape[1] * shape[2] || !file.ReadFloats(counts, static_cast<size_t>(shape[3]))) {
        error = path + " does not hold three-state transition matrices";
        return false;
    }
    transitions.resize(static_cast<size_t>(shape[0]));
    auto count = counts.begin();
    for (Transitions& matrix : transitions)
        for (auto& row : matrix) {
            std::copy(count, count + kStates + 1, row.begin());
            count += kStates + 1;
            float total = std::accumulate(row.begin(), row.end(), 0.0f);
            // Written as a negated comparison so that a NaN total is rejected as well.
            if (!(total > 0) || std::any_of(row.begin(), row.end(), [](float p) { return p < 0; })) {
                error = path + " holds a state with no way out";
                return false;
            }
            // Normalised, with arcs that exist floored so no path becomes impossible by rounding.
            for (float& p : row)
                if (p > 0) p = std::max(p / total, kTransitionFloor);
            // Flooring can lift the sum above 1, so the row is normalised again: counts 99999 and
            // 1 give 0.99999 and 0.0001, which add up to 1.00009. Arcs with a count of 0 are not
            // floored and become minus infinity, which rules them out.
            total = std::accumulate(row.begin(), row.end(), 0.0f);
            for (float& p : row) p = p > 0 ? std::log(p / total) : -INFINITY;
        }
    return true;
}

}  // namespace zibbo::services
