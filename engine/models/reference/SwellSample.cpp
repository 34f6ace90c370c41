// The swell, one sample at a time.
#include "engine/models/reference/ReferenceModels.h"
#include "engine/models/reference/VoiceParts.h"

using namespace modelMath;

namespace
{
    constexpr float riserDamping = 0.8333333f;

    /** Adds the rise at sample n with curve value q. */
    void addRise (Voice& v, int32_t n, float q, float sampleRate, juce::Random& random, ModelSample& out) noexcept
    {
        // The costly coefficients are refreshed every 16 samples. Sample 0 is included, so both
        // filters are set before their first tick, and setFilter keeps their states, so the sound
        // runs on across updates.
        if (n % 16 == 0)
        {
            // Rises evenly in octaves from 250 Hz to swellCutoff: for a cutoff of 4000, q = 0.5
            // gives 1000 Hz.
            const float cutoff = 250.0f * std::pow (v.swellCutoff / 250.0f, q);
            setFilter (v.riserFilterA, cutoff, riserDamping, sampleRate);
            setFilter (v.riserFilterB, 1.1f * cutoff, riserDamping, sampleRate);
        }
        const float centre = 1.6f * q * v.noiseLevel * filterTick (v.riserFilterA, whiteNoise (random)).bandPass;
        const float side = q * v.noiseLevel * filterTick (v.riserFilterB, whiteNoise (random)).bandPass;

        const float frequency = v.riserStart * std::pow (v.riserEnd / v.riserStart, q);
        // The tone uses phase 1 because the landing's sweep owns phase 0, and in reverse both run
        // together.
        advancePhase (v.phase[1], (double) frequency / (double) sampleRate);
        const float tone = sineOfPhase (v.phase[1]) * q * v.riserLevel;

        out.left += centre + side + tone;
        out.right += centre - side + tone;
    }

    /** Adds the landing hit at position h; returns whether the hit has ended. */
    bool addHit (Voice& v, int32_t h, juce::Random& random, ModelSample& out) noexcept
    {
        const float e = std::sin (voiceParts::sweepTick (v, h));
        const float a = v.partialAmp[0];
        v.partialAmp[0] *= v.partialDecay[0];

        // Drawn on every call, even when the envelope is silent, unlike noiseBurst.
        const float noise = filterTick (v.noiseFilter, whiteNoise (random)).bandPass;
        const float w = std::tanh (1.3f * (1.5f * v.noiseLevel * v.noiseEnvelope * noise + e * a)) * v.hitLevel;
        v.noiseEnvelope *= v.noiseDecay;
        out.left += w;
        out.right += w;
        return v.hitLevel <= 0.0f || (isSilent (v.partialAmp[0]) && isSilent (v.noiseEnvelope));
    }
}

ModelSample renderSwellSample (Voice& v, int32_t n, float sampleRate, juce::Random& random) noexcept
{
    ModelSample out;
    const int32_t length = v.swellLength;
    // Needs a length of at least 1, which setUpSwell ensures.
    const float position = (float) n / (float) length;

    if (! v.reverse)
    {
        if (n < length)
            addRise (v, n, std::pow (position, v.swellPower), sampleRate, random, out);
        else
            out.ended = addHit (v, n - length, random, out);
        return out;
    }

    if (n < length)
        addRise (v, n, std::pow (1.0f - position, v.swellPower), sampleRate, random, out);
    const bool hitEnded = addHit (v, n, random, out);
    // The boom may fade, or be switched off, long before the riser does, so the voice also waits
    // for the full length.
    out.ended = n >= length && hitEnded;
    return out;
}
