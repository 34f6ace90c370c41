#pragma once

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace outputStage
{
    /** dB to a linear gain; -100 dB or below is silence. */
    inline float decibelsToGain (float dB) noexcept
    {
        return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
    }

    /** Passes |x| <= 0.8 unchanged and bends louder samples smoothly towards, never past, 1;
        a NaN becomes silence. */
    constexpr float knee = 0.8f;

    inline float softClip (float x) noexcept
    {
        constexpr float k = 1.0f - knee;
        const float magnitude = std::abs (x);
        if (magnitude <= knee)
            return x;
        if (std::isnan (magnitude))
            return 0.0f;
        return std::copysign (knee + k * std::tanh ((magnitude - knee) / k), x);
    }

    /** Scales n samples by a fixed gain and soft-clips them, in place. A run of samples is
        scaled in one pass, four at a time, and bent in a second only if any went past the knee
        (or is not a number). */
    inline void applyGainAndClip (float* samples, int n, float gain) noexcept
    {
        constexpr int run = 64;
        const __m128 g = _mm_set1_ps (gain), limit = _mm_set1_ps (knee), sign = _mm_set1_ps (-0.0f);
        for (int start = 0; start < n; start += run)
        {
            const int end = std::min (n, start + run);
            __m128 below = _mm_cmpeq_ps (g, g); // all lanes set
            int i = start;
            for (; i + 4 <= end; i += 4)
            {
                const __m128 y = _mm_mul_ps (_mm_loadu_ps (samples + i), g);
                _mm_storeu_ps (samples + i, y);
                below = _mm_and_ps (below, _mm_cmple_ps (_mm_andnot_ps (sign, y), limit));
            }
            bool belowKnee = _mm_movemask_ps (below) == 0xf;
            for (; i < end; ++i)
            {
                samples[i] *= gain;
                belowKnee &= std::abs (samples[i]) <= knee;
            }
            if (! belowKnee)
                for (i = start; i < end; ++i)
                    samples[i] = softClip (samples[i]);
        }
    }
}
