#include "scorer/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zibbo::services {
namespace {

constexpr int kZeroCrossings = 16;  // kernel half-width in zero crossings of the low-pass filter
constexpr int kTableSteps = 256;    // kernel table entries per input sample

// Blackman-windowed sinc, tabulated over input-sample distance 0..halfWidth.
std::vector<double> KernelTable(double cutoff, int halfWidth) {
    std::vector<double> table(static_cast<size_t>(halfWidth) * kTableSteps + 2, 0.0);
    for (size_t k = 0; k + 1 < table.size(); ++k) {
        const double x = static_cast<double>(k) / kTableSteps;
        const double arg = std::numbers::pi * cutoff * x;
        const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
        const double phase = std::numbers::pi * x / halfWidth;
        const double window = 0.42 + 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
        table[k] = cutoff * sinc * window;
    }
    return table;
}

double Lookup(const std::vector<double>& table, double distance) {
    const double position = std::abs(distance) * kTableSteps;
    const size_t index = static_cast<size_t>(position);
    if (index + 1 >= table.size()) return 0.0;
    const double fraction = position - static_cast<double>(index);
    return table[index] + fraction * (table[index + 1] - table[index]);
}

}  // namespace

std::vector<int16_t> Resampler::Convert(const std::vector<int16_t>& pcm, int fromRate, int toRate) {
    if (fromRate == toRate || pcm.empty() || fromRate <= 0 || toRate <= 0) return pcm;
    const double step = static_cast<double>(fromRate) / toRate;  // input samples per output sample
    const double cutoff = std::min(1.0, 1.0 / step);             // below the lower of the two Nyquist rates
    const int halfWidth = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
    const std::vector<double> table = KernelTable(cutoff, halfWidth);

    const auto count = static_cast<long>(pcm.size());
    std::vector<int16_t> out(static_cast<size_t>(std::floor(static_cast<double>(pcm.size()) / step)));
    for (size_t n = 0; n < out.size(); ++n) {
        const double centre = static_cast<double>(n) * step;
        const long first = std::max(0L, static_cast<long>(std::floor(centre)) - halfWidth + 1);
        const long last = std::min(count - 1, static_cast<long>(std::floor(centre)) + halfWidth);
        double sum = 0, weight = 0;
        for (long i = first; i <= last; ++i) {
            const double h = Lookup(table, centre - static_cast<double>(i));
            sum += h * pcm[static_cast<size_t>(i)];
            weight += h;
        }
        // Normalising by the weights keeps unity gain near the clip edges, where the kernel is cut short.
        const double value = weight > 0 ? sum / weight : 0.0;
        out[n] = static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
    }
    return out;
}

}  // namespace zibbo::services
