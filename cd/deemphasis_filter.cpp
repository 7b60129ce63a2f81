#include "cd/deemphasis_filter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPoleTime = 50e-6; // τ1
constexpr double kZeroTime = 15e-6; // τ2

} // namespace

DeemphasisFilter::DeemphasisFilter() {
    const double pole = std::exp(-1.0 / (kPoleTime * kRate));
    const double zero = std::exp(-1.0 / (kZeroTime * kRate));
    // H(z) = g (1 − zero·z⁻¹) / (1 − pole·z⁻¹), with H(1) = 1.
    const double gain = (1.0 - pole) / (1.0 - zero);
    b0_ = gain;
    b1_ = -gain * zero;
    a1_ = -pole;
}

void DeemphasisFilter::process(int16_t* samples, size_t frames) {
    if (frames == 0)
        return;
    if (!primed_) {
        for (int channel = 0; channel < 2; ++channel)
            x1_[channel] = y1_[channel] = samples[channel];
        primed_ = true;
    }
    for (size_t i = 0; i < frames * 2; i += 2) {
        for (size_t channel = 0; channel < 2; ++channel) {
            const double x = samples[i + channel];
            const double y = b0_ * x + b1_ * x1_[channel] - a1_ * y1_[channel];
            x1_[channel] = x;
            y1_[channel] = y;
            samples[i + channel] =
                static_cast<int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
        }
    }
}
