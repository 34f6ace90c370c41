// The cinematic impact, one sample at a time.
#include "engine/models/reference/ReferenceModels.h"
#include "engine/models/reference/VoiceParts.h"

using namespace modelMath;

ModelSample renderImpactSample (Voice& v, int32_t n, juce::Random& random) noexcept
{
    const float theta = voiceParts::sweepTick (v, n);
    // The harmonics are multiples of one angle, so they stay locked to the boom as its pitch
    // falls.
    const float boom = v.boomLevel * v.partialAmp[0]
                       * (std::sin (theta) + 0.35f * std::sin (2.0f * theta) + 0.18f * std::sin (3.0f * theta));
    v.partialAmp[0] *= v.partialDecay[0];

    float metal = 0.0f;
    for (int j = 1; j < v.partialCount; ++j)
        metal += voiceParts::partialTick (v, j, 1.0f);

    // The crack draws before the rumble from the same random source; swapping them would change
    // the noise.
    const float noise = voiceParts::noiseBurst (v, random);
    const float rumble = voiceParts::lowNoise (v, random);

    const float mix = std::tanh (1.3f * (boom + metal + noise + rumble));
    ModelSample out;
    // The extra metal has opposite signs left and right, so it cancels in a mono sum.
    out.left = mix + 0.3f * metal;
    out.right = mix - 0.3f * metal;
    // Partial 1 has the smallest decay divisor of the ring, so once it is silent partials 2 to 4
    // are too.
    out.ended = isSilent (v.partialAmp[0]) && isSilent (v.noiseEnvelope)
                && isSilent (v.partialAmp[1]) && isSilent (v.thumpEnvelope);
    return out;
}
