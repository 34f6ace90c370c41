#pragma once

#include <algorithm>
#include <cmath>

namespace outputStage
{
    /** dB to a linear gain; -100 dB or below is silence. */
    inline float decibelsToGain (float dB) noexcept
    {
        return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
    }

    /** Passes |x| <= 0.8 unchanged and bends louder samples smoothly towards, never past, 1. */
    constexpr float knee = 0.8f;

    inline float softClip (float x) noexcept
    {
        constexpr float k = 1.0f - knee;
        const float magnitude = std::abs (x);
        if (magnitude <= knee)
            return x;
        return std::copysign (knee + k * std::tanh ((magnitude - knee) / k), x);
    }

    /** Scales n samples by a fixed gain and soft-clips them, in place. A run of samples is
        scaled in one pass without branches, and bent in a second only if any went past the knee. */
    inline void applyGainAndClip (float* samples, int n, float gain) noexcept
    {
        constexpr int run = 64;
        for (int start = 0; start < n; start += run)
        {
            const int end = std::min (n, start + run);
            bool belowKnee = true;
            for (int i = start; i < end; ++i)
            {
                samples[i] *= gain;
                belowKnee &= std::abs (samples[i]) <= knee;
            }
            if (! belowKnee)
                for (int i = start; i < end; ++i)
                    samples[i] = softClip (samples[i]);
        }
    }
}
