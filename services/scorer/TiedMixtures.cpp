/*
 * Loads a tied-mixture acoustic model and turns feature frames into senone log-likelihoods. Load
 * reads the Gaussians first, because their counts size and check the weight file, and both sets
 * are reordered in memory to suit the loops that read them. Scoring then takes two steps: FindBest
 * reduces a frame to the top few Gaussians of each codebook and stream, and SenoneScore mixes
 * those with one senone's weights. Both steps are const and work on the caller's buffers, so they
 * may run concurrently once Load has succeeded.
 */
#include "scorer/TiedMixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "scorer/ParameterFile.h"

namespace zibbo::services {
namespace {

// A zero or tiny stored variance would give an infinite or huge precision and let one dimension
// decide the whole density.
constexpr float kVarianceFloor = 1e-4f;
// Per stream, no codebook's densities fall further than this (in nats) below the frame's best codebook,
// as in the decoder the model was tuned with: one stream that does not match (a synthetic voice, a
// child's) then cannot sink the right phone on its own.
const float kFloorBelowBest = static_cast<float>(96 * 1024 * std::log(1.0001));
// Mixture weights are stored as -log base 1.0001, shifted right by 10 bits, in one byte.
const double kNatsPerWeightStep = 1024.0 * std::log(1.0001);

// The length is read as a raw 32-bit integer in the machine's byte order, and the bound rejects a
// nonsense length before memory is allocated for it. One closing NUL is dropped, so a string
// holding just a NUL also comes back empty and ends the header.
bool ReadHeaderString(std::ifstream& file, std::string& text) {
    int32_t length = 0;
    if (!file.read(reinterpret_cast<char*>(&length), sizeof length) || length < 0 || length > 4096) return false;
    text.assign(static_cast<size_t>(length), '\0');
    if (!file.read(text.data(), length)) return false;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return true;
}

}  // namespace

// `baseOfSenone` gives each senone's codebook. After a false return the object may be partly
// filled and must not be used for scoring.
bool TiedMixtures::Load(const std::string& modelDir, const std::vector<int>& baseOfSenone, std::string& error) {
    if (!LoadGaussians(modelDir + "/means", modelDir + "/variances", error)) return false;
    codebookOfSenone = baseOfSenone;
    // Step 0 is weight 1 and each further step multiplies by about 0.903; step 255 is still about
    // 4.6e-12, so no weight becomes zero.
    for (size_t v = 0; v < weightOfStep.size(); ++v)
        weightOfStep[v] = static_cast<float>(std::exp(-static_cast<double>(v) * kNatsPerWeightStep));
    // SenoneScore indexes by these codebooks without a check, so a bad one has to be refused here.
    if (std::any_of(baseOfSenone.begin(), baseOfSenone.end(), [&](int c) { return c < 0 || c >= codebooks; })) {
        error = "the model definition names more phones than the model has codebooks";
        return false;
    }
    return LoadWeights(modelDir + "/sendump", baseOfSenone.size(), error);
}

bool TiedMixtures::LoadGaussians(const std::string& meansPath, const std::string& variancesPath, std::string& error) {
    std::vector<float> values[2];
    const std::string* paths[2] = {&meansPath, &variancesPath};
    // The means are read first and set the counts that the variances must then match.
    for (int which = 0; which < 2; ++which) {
        ParameterFile file;
        if (!file.Open(*paths[which], error)) return false;
        std::vector<int32_t> shape;
        // There must be at least kBest Gaussians so that the slots of a Best can name different
        // ones. The total must agree too: 42 codebooks of 128 Gaussians need 42 * 128 * 39 =
        // 209664 values.
        if (!file.ReadInts(shape, 3 + kStreams + 1) || shape[0] <= 0 || shape[1] != kStreams || shape[2] <= 0 ||
            shape[2] < kBest || shape[3] != kStreamDims || shape[4] != kStreamDims || shape[5] != kStreamDims ||
            shape[6] != shape[0] * shape[2] * kFrameDims ||
            (which == 1 && (shape[0] != codebooks || shape[2] != densities)) ||
            !file.ReadFloats(values[which], static_cast<size_t>(shape[6]))) {
            error = *paths[which] + " does not hold three 13-dimensional streams of Gaussians";
            return false;
        }
        codebooks = shape[0];
        densities = shape[2];
    }
    // Stored as [codebook][stream][Gaussian][dimension]; kept as [codebook][stream][dimension][Gaussian].
    const size_t blocks = static_cast<size_t>(codebooks) * kStreams;
    const size_t perBlock = static_cast<size_t>(densities) * kStreamDims;
    means.resize(blocks * perBlock);
    halfPrecisions.resize(blocks * perBlock);
    logNorms.assign(blocks * static_cast<size_t>(densities), 0.0f);
    for (size_t block = 0; block < blocks; ++block)
        for (size_t g = 0; g < static_cast<size_t>(densities); ++g)
            for (size_t d = 0; d < kStreamDims; ++d) {
                // With 128 Gaussians, dimension 1 of Gaussian 2 moves from offset 2 * 13 + 1 = 27
                // within its block to 1 * 128 + 2 = 130.
                const size_t from = block * perBlock + g * kStreamDims + d;
                const size_t to = block * perBlock + d * static_cast<size_t>(densities) + g;
                const float variance = std::max(values[1][from], kVarianceFloor);
                means[to] = values[0][from];
                halfPrecisions[to] = 0.5f / variance;
                // Summed over the 13 dimensions, so FindBest only has to subtract the weighted
                // squared distances.
                logNorms[block * static_cast<size_t>(densities) + g] -=
                    0.5f * std::log(2.0f * std::numbers::pi_v<float> * variance);
            }
    return true;
}

// The "sendump" layout: length-prefixed header strings ending with an empty one, the row and column counts,
// then one byte per stream, Gaussian and senone.
bool TiedMixtures::LoadWeights(const std::string& path, size_t senones, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    // Set in advance so that every early return below carries it; success clears it.
    error = path + " is not a mixture weight file for this model";
    std::string line;
    bool clustered = false;
    for (;;) {
        if (!ReadHeaderString(file, line)) return false;
        if (line.empty()) break;
        if (line.starts_with("cluster_count ") && line != "cluster_count 0") clustered = true;
    }
    int32_t rows = 0, columns = 0;
    if (clustered || !file.read(reinterpret_cast<char*>(&rows), sizeof rows) ||
        !file.read(reinterpret_cast<char*>(&columns), sizeof columns) || rows != densities ||
        columns != static_cast<int32_t>(senones))
        return false;
    std::vector<uint8_t> stored(static_cast<size_t>(kStreams) * static_cast<size_t>(rows) * senones);
    if (!file.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size()))) return false;
    // The file keeps all senones of one Gaussian together; here all Gaussians of one senone and
    // stream are adjacent, as SenoneScore reads them. With 128 rows, stream 1, Gaussian 5 of
    // senone 2 lands at (2 * 3 + 1) * 128 + 5 = 901.
    weights.resize(stored.size());
    for (size_t f = 0; f < kStreams; ++f)
        for (size_t g = 0; g < static_cast<size_t>(rows); ++g)
            for (size_t s = 0; s < senones; ++s)
                weights[(s * kStreams + f) * static_cast<size_t>(rows) + g] =
                    stored[(f * static_cast<size_t>(rows) + g) * senones + s];
    error.clear();
    return true;
}

// Takes two passes, because the floor of a stream depends on its best density over all codebooks,
// known only after the first.
void TiedMixtures::FindBest(const Frame& frame, FrameBest& best) const {
    best.resize(static_cast<size_t>(codebooks) * kStreams);
    std::vector<float> logDensity(static_cast<size_t>(densities));
    std::array<float, kStreams> streamTop;
    streamTop.fill(-INFINITY);
    const size_t perBlock = static_cast<size_t>(densities) * kStreamDims;
    for (size_t block = 0; block < best.size(); ++block) {
        const size_t stream = block % kStreams;
        const float* norms = &logNorms[block * static_cast<size_t>(densities)];
        std::copy(norms, norms + densities, logDensity.begin());
        for (size_t d = 0; d < kStreamDims; ++d) {
            const float x = frame[stream * kStreamDims + d];
            const float* mean = &means[block * perBlock + d * static_cast<size_t>(densities)];
            const float* halfPrecision = &halfPrecisions[block * perBlock + d * static_cast<size_t>(densities)];
            for (size_t g = 0; g < static_cast<size_t>(densities); ++g) {
                const float diff = x - mean[g];
                logDensity[g] -= diff * diff * halfPrecision[g];
            }
        }
        KeepBest(logDensity, best[block]);
        // `relative[0]` still holds an absolute log density here; Floor converts it below.
        streamTop[stream] = std::max(streamTop[stream], best[block].relative[0]);
    }
    // The floor lies about 9.83 nats under the stream's best. If that best is -20, a codebook
    // whose best is -45 is raised to -29.83, and its four relative densities all become 1.
    for (size_t block = 0; block < best.size(); ++block)
        Floor(best[block], streamTop[block % kStreams] - kFloorBelowBest);
}

// Insertion into a short sorted list: cheaper than sorting 128 values for the best few.
void TiedMixtures::KeepBest(const std::vector<float>& logDensity, Best& best) {
    std::array<float, kBest>& top = best.relative;
    top.fill(-INFINITY);
    best.index.fill(0);
    for (size_t g = 0; g < logDensity.size(); ++g) {
        // With -3, -5, -8, -9 kept, a new -6 pushes -8 into the last slot, drops -9 and takes the
        // third. On a tie the earlier Gaussian stays ahead.
        if (logDensity[g] <= top[kBest - 1]) continue;
        size_t at = kBest - 1;
        for (; at > 0 && top[at - 1] < logDensity[g]; --at) {
            top[at] = top[at - 1];
            best.index[at] = best.index[at - 1];
        }
        top[at] = logDensity[g];
        best.index[at] = static_cast<int16_t>(g);
    }
}

// No density below the floor; then densities relative to the best, so a senone needs one logarithm.
void TiedMixtures::Floor(Best& best, float floor) {
    // Must be taken before the loop, which overwrites the log densities with relative ones.
    best.logTop = std::max(best.relative[0], floor);
    for (float& density : best.relative) density = std::exp(std::max(density, floor) - best.logTop);
}

// Each stream adds the log of its weighted density sum, with the best density factored out as
// `logTop`; adding the logs multiplies the streams as if they were independent. `best` must come
// from FindBest on this same model.
float TiedMixtures::SenoneScore(int senone, const FrameBest& best) const {
    const size_t codebook = static_cast<size_t>(codebookOfSenone[static_cast<size_t>(senone)]);
    float total = 0;
    for (size_t f = 0; f < kStreams; ++f) {
        const Best& top = best[codebook * kStreams + f];
        const uint8_t* w = &weights[(static_cast<size_t>(senone) * kStreams + f) * static_cast<size_t>(densities)];
        // The best Gaussian's relative density is 1 and every weight is above 0, so the sum is too.
        float mixture = 0;
        for (size_t j = 0; j < kBest; ++j)
            mixture += weightOfStep[w[static_cast<size_t>(top.index[j])]] * top.relative[j];
        total += top.logTop + std::log(mixture);
    }
    return total;
}

}  // namespace zibbo::services
