// The cinematic impact: a boom whose pitch falls, a metallic ring, a noise crack and a rumble.
#include "engine/models/Models.h"
#include "engine/models/ModelMath.h"

using namespace modelMath;

namespace
{
    constexpr float metalFrequency[4] { 1130.0f, 1720.0f, 2390.0f, 3110.0f };
    constexpr float metalDecayDivisor[4] { 1.15f, 1.3f, 1.45f, 1.6f };
}

// Partial 0 is the boom, pitched by the sweep fields instead of partialFreq; partials 1 to 4 are
// the metal ring. Frequencies are stored in cycles per sample.
float setUpImpact (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context)
{
    const float sr = context.sampleRate;
    const float tJ = hit.toneJitter;
    const float tone = std::clamp (p.values[Kind::tone] + 0.3f * tJ, 0.0f, 1.0f);
    const float decay = p.values[Kind::body] * 0.001f * hit.envelopeScale;
    const float base = 38.0f * semitonesToRatio (hit.pitchOffset);
    const float noise = noiseGain (sr);

    v.sweepEnd = base / sr;
    v.sweepStart = std::min (base * semitonesToRatio (p.values[Kind::drop]), 0.45f * sr) / sr;
    // At least one sample, because sweepTick divides by it.
    v.sweepSamples = std::max (p.values[Kind::dropTime] * 0.001f * sr, 1.0f);
    v.boomLevel = p.values[Kind::sub];
    v.partialAmp[0] = 1.0f;
    v.partialDecay[0] = decayCoef (decay, sr);

    // The jitter acts twice, inside the clamped tone and directly, so it still shifts the ring
    // when tone sits at a limit. Tone 0.5 without jitter gives a factor of exactly 1.
    const float brightness = std::exp2 (0.5f * (tone - 0.5f) + 0.3f * tJ);
    for (size_t j = 1; j <= 4; ++j)
    {
        const float frequency = metalFrequency[j - 1] * brightness;
        v.partialFreq[j] = frequency / sr;
        // A partial too close to half the sample rate is muted, but its amplitude still decays,
        // which the end test in renderImpactSample relies on.
        v.partialGain[j] = frequency < 0.45f * sr ? 0.3f * p.values[Kind::metal] : 0.0f;
        v.partialAmp[j] = 1.0f;
        v.partialDecay[j] = decayCoef (decay / metalDecayDivisor[j - 1], sr);
        // Draws four values from the shared random source, so the loop's order is part of the
        // reproducible sequence.
        v.phase[j] = (double) context.random.nextFloat();
    }
    v.partialCount = 5;

    v.noiseLevel = 1.4f * p.values[Kind::crack] * hit.brightness * noise;
    v.noiseEnvelope = 1.0f;
    v.noiseDecay = decayCoef (0.09f, sr);
    setFilter (v.noiseFilter, std::min (900.0f * std::exp2 (2.0f * tone), 0.4f * sr), 1.6666666f, sr);

    v.thumpLevel = 0.4f * p.values[Kind::sub] * noise;
    v.thumpEnvelope = 1.0f;
    v.thumpDecay = decayCoef (0.3f * decay + 0.4f, sr);
    setFilter (v.thumpFilter, 150.0f, 1.4144272f, sr);
    return 0.55f;
}
