#pragma once

#include "engine/models/ModelMath.h"
#include "engine/voices/Voice.h"

/** Building blocks the models share, each advancing its part of the voice by one sample. */
namespace voiceParts
{
    /** Partial j at frequency factor m: the sine of the phase before the step, times gain and
        the decaying amplitude. */
    inline float partialTick (Voice& v, int j, float m) noexcept
    {
        const auto index = (size_t) j;
        const float s = modelMath::sineOfPhase (v.phase[index]);
        modelMath::advancePhase (v.phase[index], (double) v.partialFreq[index] * (double) m);
        const float out = s * v.partialGain[index] * v.partialAmp[index];
        v.partialAmp[index] *= v.partialDecay[index];
        return out;
    }

    /** Steps the falling boom (impact, swell landing) at sample n of its sweep: the frequency
        glides from sweepStart to sweepEnd over sweepSamples along (1 - u)^2. Returns the angle
        in radians after the step. */
    inline float sweepTick (Voice& v, int32_t n) noexcept
    {
        const float u = std::min ((float) n / v.sweepSamples, 1.0f);
        const double falling = 1.0 - (double) u;
        modelMath::advancePhase (v.phase[0], ((double) v.sweepStart - (double) v.sweepEnd) * falling * falling
                                                 + (double) v.sweepEnd);
        return juce::MathConstants<float>::twoPi * (float) v.phase[0];
    }

    /** The band-passed noise burst (stick noise, crack); draws only while it sounds. */
    inline float noiseBurst (Voice& v, juce::Random& random) noexcept
    {
        if (! (v.noiseEnvelope > modelMath::silence))
            return 0.0f;
        const float bp = filterTick (v.noiseFilter, modelMath::whiteNoise (random)).bandPass;
        const float out = bp * 2.0f * v.noiseLevel * v.noiseEnvelope;
        v.noiseEnvelope *= v.noiseDecay;
        return out;
    }

    /** The low-passed noise (membrane thump, impact rumble); draws only while it sounds. */
    inline float lowNoise (Voice& v, juce::Random& random) noexcept
    {
        if (! (v.thumpEnvelope > modelMath::silence))
            return 0.0f;
        const float lp = filterTick (v.thumpFilter, modelMath::whiteNoise (random)).lowPass;
        const float out = lp * 3.0f * v.thumpLevel * v.thumpEnvelope;
        v.thumpEnvelope *= v.thumpDecay;
        return out;
    }
}
