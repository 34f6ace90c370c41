// The swell: a tempo-synced filtered-noise riser with a rising tone, landing on a boom (or,
// reversed, starting with the boom while the riser falls away).
#include "engine/Models.h"
#include "engine/VoiceParts.h"
#include "kit/SwellLength.h"

using namespace modelMath;

namespace
{
    // Passed as the damping of both riser filters, so the centre and side noise keep the same
    // filter shape.
    constexpr float riserDamping = 0.8333333f;

    /** Adds the rise at sample n with curve value q. */
    void addRise (Voice& v, int32_t n, float q, float sampleRate, juce::Random& random, ModelSample& out) noexcept
    {
        // Retuning costs a power and two filter set-ups, so it runs on one sample in sixteen,
        // sample 0 included.
        if (n % 16 == 0)
        {
            // The sweep is geometric: q 0 gives 250 Hz and q 1 gives swellCutoff, so with a cutoff
            // of 4000 Hz a q of 0.5 gives 1000 Hz.
            const float cutoff = 250.0f * std::pow (v.swellCutoff / 250.0f, q);
            setFilter (v.riserFilterA, cutoff, riserDamping, sampleRate);
            setFilter (v.riserFilterB, 1.1f * cutoff, riserDamping, sampleRate);
        }
        const float centre = 1.6f * q * v.noiseLevel * filterTick (v.riserFilterA, whiteNoise (random)).bandPass;
        // The side noise has its own random draw and goes in with opposite signs left and right,
        // which widens the riser and cancels in a mono sum.
        const float side = q * v.noiseLevel * filterTick (v.riserFilterB, whiteNoise (random)).bandPass;

        const float frequency = v.riserStart * std::pow (v.riserEnd / v.riserStart, q);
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
        // The decay comes after the read, so the first sample of the hit sounds at the full
        // amplitude.
        v.partialAmp[0] *= v.partialDecay[0];

        const float noise = filterTick (v.noiseFilter, whiteNoise (random)).bandPass;
        // hitLevel scales after the tanh, so turning the hit down changes its loudness but not its
        // saturation.
        const float w = std::tanh (1.3f * (1.5f * v.noiseLevel * v.noiseEnvelope * noise + e * a)) * v.hitLevel;
        v.noiseEnvelope *= v.noiseDecay;
        out.left += w;
        out.right += w;
        // With the hit turned off this reports the end at once, without waiting for the envelopes
        // to decay.
        return v.hitLevel <= 0.0f || (isSilent (v.partialAmp[0]) && isSilent (v.noiseEnvelope));
    }
}

float setUpSwell (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context)
{
    const float sr = context.sampleRate;
    const int beats = swellRiseBeatsForLength ((int) std::lround (p.values[Kind::length]));
    const double riseSamples = (double) sr * 60.0 / context.tempo * beats;
    // At 48000 Hz and 120 bpm, 4 beats make 96000 samples. The length is fixed here, so a later
    // tempo change leaves a sounding swell alone; the minimum of 1 keeps the division by it in
    // renderSwellSample valid.
    v.swellLength = std::max ((int32_t) riseSamples, (int32_t) 1);

    const float transpose = semitonesToRatio (hit.pitchOffset);
    // The exponent of the rise curve: a rise of 0 is linear, and 0.2 gives 2, so halfway through q
    // is 0.25.
    v.swellPower = 1.0f + 5.0f * p.values[Kind::rise];
    // The cap leaves room for the side filter, which runs at 1.1 times this cutoff and so stays at
    // or below 0.44 of the sample rate.
    v.swellCutoff = std::min ((1500.0f + 9000.0f * p.values[Kind::tone]) * std::exp2 (0.4f * hit.toneJitter), 0.4f * sr);
    v.riserLevel = 0.5f * p.values[Kind::riser];
    v.hitLevel = p.values[Kind::hit];
    v.riserStart = 110.0f * transpose;
    v.riserEnd = 440.0f * transpose;
    v.reverse = p.values[Kind::reverse] > 0.5f;

    v.sweepStart = 90.0f / sr;
    v.sweepEnd = 42.0f / sr;
    v.sweepSamples = 0.15f * sr;
    v.partialAmp[0] = 1.0f;
    v.partialDecay[0] = decayCoef (1.6f * hit.envelopeScale, sr);
    v.noiseLevel = noiseGain (sr); // the riser's noise and the landing's
    v.noiseEnvelope = 1.0f;
    v.noiseDecay = decayCoef (0.12f, sr);
    setFilter (v.noiseFilter, std::min (1800.0f, 0.4f * sr), 1.6666666f, sr);
    return 0.5f;
}

ModelSample renderSwellSample (Voice& v, int32_t n, float sampleRate, juce::Random& random) noexcept
{
    ModelSample out;
    const int32_t length = v.swellLength;
    const float position = (float) n / (float) length;

    if (! v.reverse)
    {
        // The hit counts its position from the landing, so its first sample is n == length, right
        // after the last one of the rise.
        if (n < length)
            addRise (v, n, std::pow (position, v.swellPower), sampleRate, random, out);
        else
            out.ended = addHit (v, n - length, random, out);
        return out;
    }

    if (n < length)
        addRise (v, n, std::pow (1.0f - position, v.swellPower), sampleRate, random, out);
    const bool hitEnded = addHit (v, n, random, out);
    // The hit may die out before the riser has fallen away, so the voice ends only when both are
    // done.
    out.ended = n >= length && hitEnded;
    return out;
}
