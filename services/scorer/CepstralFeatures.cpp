#include "scorer/CepstralFeatures.h"

#include <fe.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

namespace zibbo::services {
namespace {

constexpr int kCepstra = TiedMixtures::kStreamDims;
const arg_t kFrontEndOptions[] = {waveform_to_cepstral_command_line_macro(), {nullptr, 0, nullptr, nullptr}};
// The options of feat.params that shape the cepstra; the rest must match what this class computes.
constexpr const char* kFrontEndKeys[] = {"-lowerf", "-upperf", "-nfilt", "-transform", "-lifter", "-ncep", "-alpha"};

struct FrontEndDeleter {
    void operator()(fe_t* fe) const { fe_free(fe); }
};

std::unique_ptr<fe_t, FrontEndDeleter> CreateFrontEnd(const std::vector<std::string>& args) {
    // The library keeps the warp of the filter bank it is building in globals: one front end is built at a
    // time. Once built, a front end holds its own filters.
    static std::mutex building;
    const std::lock_guard<std::mutex> lock(building);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, kFrontEndOptions, static_cast<int32>(argv.size()), argv.data(), FALSE);
    if (config == nullptr) return nullptr;
    std::unique_ptr<fe_t, FrontEndDeleter> fe(fe_init_auto_r(config));
    cmd_ln_free_r(config);  // the front end keeps its own reference
    return fe;
}

std::vector<float> Cepstra(fe_t* fe, const std::vector<int16_t>& pcm) {
    const int16* samples = pcm.data();
    size_t remaining = pcm.size();
    int32 frames = 0;
    fe_start_utt(fe);
    fe_process_frames(fe, &samples, &remaining, nullptr, &frames, nullptr);  // counts the frames
    std::vector<float> cepstra(static_cast<size_t>(frames + 1) * kCepstra);
    std::vector<mfcc_t*> rows;
    for (int32 f = 0; f <= frames; ++f) rows.push_back(&cepstra[static_cast<size_t>(f) * kCepstra]);
    fe_process_frames(fe, &samples, &remaining, rows.data(), &frames, nullptr);
    int32 last = 0;
    fe_end_utt(fe, rows[static_cast<size_t>(frames)], &last);
    cepstra.resize(static_cast<size_t>(frames + last) * kCepstra);
    return cepstra;
}

// The mean of the frames with some energy (c0 at or above 0), as the model was trained: the silence a
// clip happens to hold would otherwise shift every frame of it.
void RemoveMean(std::vector<float>& cepstra) {
    const size_t frames = cepstra.size() / kCepstra;
    bool anyEnergy = false;
    for (size_t f = 0; f < frames; ++f) anyEnergy = anyEnergy || cepstra[f * kCepstra] >= 0;
    std::array<double, kCepstra> sum{};
    size_t counted = 0;
    for (size_t f = 0; f < frames; ++f) {
        if (anyEnergy && cepstra[f * kCepstra] < 0) continue;
        for (size_t c = 0; c < kCepstra; ++c) sum[c] += cepstra[f * kCepstra + c];
        ++counted;
    }
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < kCepstra; ++c)
            cepstra[f * kCepstra + c] -= static_cast<float>(sum[c] / static_cast<double>(counted));
}

}  // namespace

bool CepstralFeatures::Load(const std::string& modelDir, std::string& error) {
    const std::string path = modelDir + "/feat.params";
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // Spectral subtraction of the steady noise floor keeps a fan or a hiss from blurring the phones; the
    // clip is scored whole, so nothing is cut out as silence.
    frontEndArgs = {"-samprate", "16000", "-remove_noise", "yes", "-remove_silence", "no", "-dither", "no"};
    std::string key, value;
    while (file >> key >> value) {
        if (std::find(std::begin(kFrontEndKeys), std::end(kFrontEndKeys), key) != std::end(kFrontEndKeys)) {
            frontEndArgs.push_back(key);
            frontEndArgs.push_back(value);
        } else if ((key == "-feat" && value != "1s_c_d_dd") || (key == "-cmn" && value != "batch") ||
                   (key == "-agc" && value != "none") || (key == "-varnorm" && value != "no")) {
            error = path + " asks for " + key + " " + value + ", which this scorer does not compute";
            return false;
        }
    }
    if (!CreateFrontEnd(frontEndArgs)) {
        error = path + " holds settings the front end rejects";
        return false;
    }
    return true;
}

std::vector<TiedMixtures::Frame> CepstralFeatures::Compute(const std::vector<int16_t>& pcm, double warp) const {
    // A front end carries the state of one utterance, so each call has its own.
    std::vector<std::string> args = frontEndArgs;
    if (warp != 1.0) args.insert(args.end(), {"-warp_type", "inverse_linear", "-warp_params", std::to_string(warp)});
    const auto fe = CreateFrontEnd(args);
    std::vector<float> cepstra = fe ? Cepstra(fe.get(), pcm) : std::vector<float>{};
    const int frames = static_cast<int>(cepstra.size() / kCepstra);
    if (frames == 0) return {};
    RemoveMean(cepstra);
    // The differences reach three frames either side; beyond the clip its end frames repeat.
    const auto at = [&](int f, int c) {
        return cepstra[static_cast<size_t>(std::clamp(f, 0, frames - 1) * kCepstra + c)];
    };
    std::vector<TiedMixtures::Frame> features(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < kCepstra; ++c) {
            TiedMixtures::Frame& out = features[static_cast<size_t>(f)];
            out[static_cast<size_t>(c)] = at(f, c);
            out[static_cast<size_t>(kCepstra + c)] = at(f + 2, c) - at(f - 2, c);
            out[static_cast<size_t>(2 * kCepstra + c)] = (at(f + 3, c) - at(f - 1, c)) - (at(f + 1, c) - at(f - 3, c));
        }
    return features;
}

}  // namespace zibbo::services
