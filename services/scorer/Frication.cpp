/*
 * Weighs squared sample-to-sample steps against squared samples, as a decibel ratio.
 */
#include "scorer/Frication.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zibbo::services {

double Frication::Tilt(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
    end = std::min(end, pcm.size());
    double energy = 0, differenceEnergy = 0;
    // Each step needs a predecessor, so a stretch under two samples gives -infinity.
    for (size_t i = begin + 1; i < end; ++i) {
        const double sample = pcm[i], step = sample - pcm[i - 1];
        energy += sample * sample;
        differenceEnergy += step * step;
    }
    if (energy <= 0) return -std::numeric_limits<double>::infinity();
    // Samples alternating 100, -100 give 4, about +6 dB.
    return 10.0 * std::log10(differenceEnergy / energy);
}

}  // namespace zibbo::services
