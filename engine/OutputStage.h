#pragma once

#include <algorithm>
#include <cmath>

#include <xsimd/xsimd.hpp>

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
        scaled in one pass, a vector at a time, and bent in a second only if any went past the
        knee (or is not a number). */
    inline void applyGainAndClip (float* samples, int n, float gain) noexcept
    {
        using Floats = xsimd::batch<float, xsimd::sse2>;
        constexpr int width = (int) Floats::size;
        constexpr int run = 64;
        const Floats g (gain), limit (knee);
        for (int start = 0; start < n; start += run)
        {
            const int end = std::min (n, start + run);
            auto below = xsimd::batch_bool<float, xsimd::sse2> (true);
            int i = start;
            for (; i + width <= end; i += width)
            {
                const Floats y = Floats::load_unaligned (samples + i) * g;
                y.store_unaligned (samples + i);
                below = below & (xsimd::abs (y) <= limit);
            }
            bool belowKnee = xsimd::all (below);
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
