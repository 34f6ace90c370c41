#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace modelMath
{
    /** Below this an amplitude counts as silent. An envelope that lands exactly on it has
        stopped decaying, so it counts as silent too. */
    constexpr float silence = 1.0e-4f;

    inline bool isSilent (float envelope) noexcept { return envelope <= silence; }

    /** A length in samples as a count: NaN and negatives give 0, and +inf or anything past
        the int32 range gives the largest count, where a plain cast would be undefined. */
    inline int32_t sampleCount (float samples) noexcept
    {
        if (! (samples > 0.0f))
            return 0;
        constexpr float largestBelowLimit = 2147483520.0f; // the float just below 2^31
        return samples <= largestBelowLimit ? (int32_t) samples : INT32_MAX;
    }

    /** Per-sample factor that lowers an amplitude by 60 dB in seconds. */
    inline float decayCoef (float seconds, float sampleRate) noexcept
    {
        return std::exp (-6.9f / (std::max (seconds, 0.0005f) * sampleRate));
    }

    /** Advances an oscillator phase in cycles and keeps it in [0, 1), however large the step. */
    inline void advancePhase (double& phase, double increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    }

    inline float sineOfPhase (double phase) noexcept
    {
        return std::sin (juce::MathConstants<float>::twoPi * (float) phase);
    }

    inline float semitonesToRatio (float semitones) noexcept
    {
        return std::exp2 (semitones / 12.0f);
    }

    /** Factor on the amplitude of every noise source. White noise drawn once per sample spreads
        its power up to half the sample rate, so the share that a band-pass or low-pass keeps
        falls as the rate rises; this keeps it at its 44.1 kHz value (where the factor is
        exactly 1) at any rate. */
    inline float noiseGain (float sampleRate) noexcept
    {
        return std::sqrt (sampleRate / 44100.0f);
    }

    inline float whiteNoise (juce::Random& random) noexcept
    {
        return 2.0f * random.nextFloat() - 1.0f;
    }
}
