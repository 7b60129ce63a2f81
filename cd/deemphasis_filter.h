#pragma once

#include <cstddef>
#include <cstdint>

// The CD de-emphasis: undoes the 50/15 µs pre-emphasis some discs are mastered with, the
// shelf |H| = |1 + jωτ2| / |1 + jωτ1| (τ1 = 50 µs, τ2 = 15 µs) that cuts the treble by up to
// 10.5 dB. A first-order section (a biquad without its second-order terms): the matched
// z-transform of the analogue pole and zero at 44.1 kHz, scaled to unity gain at DC. It
// follows the analogue curve within 0.02 dB to 5 kHz, 0.08 dB at 10 kHz and 0.22 dB at
// 16 kHz.
//
// One filter per stream of interleaved stereo frames, used by one thread at a time.
class DeemphasisFilter {
public:
    DeemphasisFilter();

    // Forgets the past: the next frame is taken as if it had always been playing, so a
    // start in the middle of a loud passage gives no step.
    void reset() { primed_ = false; }

    // Filters `frames` frames of 16-bit stereo in place.
    void process(int16_t* samples, size_t frames);

    // The coefficients of y[n] = b0·x[n] + b1·x[n−1] − a1·y[n−1].
    double b0() const { return b0_; }
    double b1() const { return b1_; }
    double a1() const { return a1_; }

private:
    double b0_;
    double b1_;
    double a1_;
    bool primed_ = false;
    double x1_[2] = {0, 0};
    double y1_[2] = {0, 0};
};
