// The membrane drums and the wooden click, one sample at a time.
#include "engine/models/reference/ReferenceModels.h"
#include "engine/models/reference/VoiceParts.h"

using namespace modelMath;

ModelSample renderStruckSample (Voice& v, int32_t n, juce::Random& random) noexcept
{
    const float t = (float) n;

    float m = 1.0f;
    if (v.glideSemitones > 0.0f && t < v.glideSamples)
    {
        // The offset falls along a square: 6 semitones start at a factor of 1.41 and are down to
        // 1.5, about 1.09, halfway through.
        const float remaining = 1.0f - t / v.glideSamples;
        m = std::exp2 (v.glideSemitones * (remaining * remaining) / 12.0f);
    }

    float a = 0.0f;
    for (int j = 0; j < v.partialCount; ++j)
        a += voiceParts::partialTick (v, j, m);
    // Only the partials fade in; the noise starts at full level. An attack of 0 never gets here,
    // so there is no division by zero.
    if (n < v.attackSamples)
        a *= t / (float) v.attackSamples;

    const float noise = voiceParts::noiseBurst (v, random);
    const float thump = v.thumpLevel > 0.0f ? voiceParts::lowNoise (v, random) : 0.0f;

    ModelSample out;
    out.left = out.right = std::tanh (1.2f * (a + noise + thump));
    // Without a thump its envelope never advances, so it must not be waited for.
    out.ended = isSilent (v.partialAmp[0]) && isSilent (v.noiseEnvelope)
                && (v.thumpLevel <= 0.0f || isSilent (v.thumpEnvelope));
    return out;
}
