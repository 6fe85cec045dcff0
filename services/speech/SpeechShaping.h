#pragma once

#include <cstdint>
#include <vector>

namespace zibbo::services {

// Target levels in dB of full scale: the mean level of the sounding part of a clip, and a ceiling for
// its loudest sample.
struct Loudness {
    float speechRmsDb;
    float peakDb;
};

// Turns raw synthesised speech into a clip that plays well: silence cut, ends faded, level evened out.
class SpeechShaping {
  public:
    // The clip from just before its first sound to just after its last, its ends faded. A clip
    // without sound comes back empty.
    static std::vector<float> Trim(const std::vector<float>& samples, int sampleRate);
    // Short fades at both ends, so a clip neither starts nor stops with a click.
    static void FadeEnds(std::vector<float>& samples, int sampleRate);
    // Scales the clip so its sounding frames reach the target level, less where the peak would pass
    // its ceiling.
    static void Normalise(std::vector<float>& samples, int sampleRate, const Loudness& loudness);
    // The phrases one after another with `pauseSeconds` of silence between them.
    static std::vector<float> Join(const std::vector<std::vector<float>>& phrases, int sampleRate, float pauseSeconds);
    static std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
};

}  // namespace zibbo::services
