#include "cd/deemphasis_filter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Rounded to the nearest sample value (ties to even) without a library call or a branch on
// the sign: adding 1.5·2⁵² leaves the rounded integer in the low bits of the double. This
// runs for every sample of the disc.
int16_t ToSample(double value) {
    const auto rounded =
        static_cast<int32_t>(std::bit_cast<int64_t>(value + 6755399441055744.0) & 0xffffffff);
    return static_cast<int16_t>(std::clamp(rounded, -32768, 32767));
}

} // namespace

void DeemphasisFilter::process(int16_t* samples, size_t frames) {
    if (frames == 0)
        return;
    if (!primed_) {
        for (int channel = 0; channel < 2; ++channel)
            x1_[channel] = y1_[channel] = samples[channel];
        primed_ = true;
    }
    // y[n] = u[n] + p·y[n−1] with u[n] = b0·x[n] + b1·x[n−1], two frames a step:
    // y[n+1] = u[n+1] + p·u[n] + p²·y[n−1]. The recursion then waits on one multiply-add
    // per two frames instead of per frame. Both ways below compute the same expressions in
    // the same order and round to even, so they give the same samples.
    const double b0 = b0_, b1 = b1_, p = -a1_, p2 = p * p;
    int16_t* frame = samples;
    int16_t* const end = samples + frames * 2;
#if defined(__SSE2__)
    // Left and right side by side in one register; the conversion back saturates to 16 bits.
    const __m128d vb0 = _mm_set1_pd(b0), vb1 = _mm_set1_pd(b1);
    const __m128d vp = _mm_set1_pd(p), vp2 = _mm_set1_pd(p2);
    __m128d x = _mm_set_pd(x1_[1], x1_[0]);
    __m128d y = _mm_set_pd(y1_[1], y1_[0]);
    for (; frame + 2 < end; frame += 4) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(frame));
        const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16);
        const __m128d x0 = _mm_cvtepi32_pd(wide);
        const __m128d xn = _mm_cvtepi32_pd(_mm_srli_si128(wide, 8));
        const __m128d u0 = _mm_add_pd(_mm_mul_pd(vb0, x0), _mm_mul_pd(vb1, x));
        const __m128d u1 = _mm_add_pd(_mm_mul_pd(vb0, xn), _mm_mul_pd(vb1, x0));
        const __m128d y0 = _mm_add_pd(u0, _mm_mul_pd(vp, y));
        y = _mm_add_pd(_mm_add_pd(u1, _mm_mul_pd(vp, u0)), _mm_mul_pd(vp2, y));
        x = xn;
        const __m128i out = _mm_unpacklo_epi64(_mm_cvtpd_epi32(y0), _mm_cvtpd_epi32(y));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(frame), _mm_packs_epi32(out, out));
    }
    double xl = _mm_cvtsd_f64(x), xr = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
    double yl = _mm_cvtsd_f64(y), yr = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y));
#else
    double xl = x1_[0], yl = y1_[0], xr = x1_[1], yr = y1_[1];
    for (; frame + 2 < end; frame += 4) {
        const double l0 = frame[0], r0 = frame[1], l1 = frame[2], r1 = frame[3];
        const double ul0 = b0 * l0 + b1 * xl, ul1 = b0 * l1 + b1 * l0;
        const double ur0 = b0 * r0 + b1 * xr, ur1 = b0 * r1 + b1 * r0;
        const double yl0 = ul0 + p * yl, yr0 = ur0 + p * yr;
        yl = (ul1 + p * ul0) + p2 * yl;
        yr = (ur1 + p * ur0) + p2 * yr;
        xl = l1;
        xr = r1;
        frame[0] = ToSample(yl0);
        frame[1] = ToSample(yr0);
        frame[2] = ToSample(yl);
        frame[3] = ToSample(yr);
    }
#endif
    if (frame < end) {
        const double l0 = frame[0], r0 = frame[1];
        yl = (b0 * l0 + b1 * xl) + p * yl;
        yr = (b0 * r0 + b1 * xr) + p * yr;
        xl = l0;
        xr = r0;
        frame[0] = ToSample(yl);
        frame[1] = ToSample(yr);
    }
    x1_[0] = xl;
    y1_[0] = yl;
    x1_[1] = xr;
    y1_[1] = yr;
}
