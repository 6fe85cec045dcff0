#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::services {

// The acoustic model's output densities: one codebook of Gaussians per base phone and feature stream, and
// for every senone a mixture over its base phone's codebook. Read-only once loaded, so threads share it.
class TiedMixtures {
  public:
    static constexpr int kStreams = 3;
    static constexpr int kStreamDims = 13;
    static constexpr int kFrameDims = kStreams * kStreamDims;
    static constexpr int kBest = 16;  // Gaussians per codebook and stream kept for each frame

    using Frame = std::array<float, kFrameDims>;
    // The best Gaussians of one codebook and stream for one frame: the best one's natural-log density, and
    // each one's index and density relative to the best (so a senone needs one logarithm per stream).
    struct Best {
        float logTop = 0;
        std::array<int16_t, kBest> index{};
        std::array<float, kBest> relative{};
    };
    // One frame's best Gaussians, codebook by codebook then stream by stream.
    using FrameBest = std::vector<Best>;

    // False (and a message) when a file is missing or does not fit the model definition.
    bool Load(const std::string& modelDir, const std::vector<int>& baseOfSenone, std::string& error);

    int Codebooks() const { return codebooks; }
    void FindBest(const Frame& frame, FrameBest& best) const;
    // Natural-log likelihood of a frame under a senone, from the frame's best Gaussians.
    float SenoneScore(int senone, const FrameBest& best) const;

  private:
    bool LoadGaussians(const std::string& meansPath, const std::string& variancesPath, std::string& error);
    bool LoadWeights(const std::string& path, size_t senones, std::string& error);
    // The best few of one codebook and stream, their log densities left in `relative` for now.
    static void KeepBest(const std::vector<float>& logDensity, Best& best);
    static void Floor(Best& best, float floor);

    int codebooks = 0;
    int densities = 0;
    // Per codebook and stream, dimension-major so the distance loop runs across Gaussians.
    std::vector<float> means;
    std::vector<float> halfPrecisions;      // 1 / (2 variance)
    std::vector<float> logNorms;            // per Gaussian: the log of its normalising constant
    std::vector<uint8_t> weights;           // per senone, stream, Gaussian: quantised -log weight
    std::array<float, 256> weightOfStep{};  // each quantised value as a plain weight
    std::vector<int> codebookOfSenone;
};

}  // namespace zibbo::services
