// The membrane drums and the wooden click: decaying sine partials with a pitch glide, a
// band-passed noise burst and, for membranes, a low thump.
#include "engine/models/Models.h"
#include "engine/models/ModelMath.h"

using namespace modelMath;

namespace
{
    // Spacing of the overtones above the fundamental: with skin 0.5 the stretch is 1, so the
    // ratios are 1, 1.5, 1.98, 2.44, 2.88 and 3.35.
    constexpr float membraneStretch[kMaxPartials] { 0.0f, 0.5f, 0.98f, 1.44f, 1.88f, 2.35f };
    constexpr float membraneGainFactor[kMaxPartials] { 0.0f, 0.5f, 0.35f, 0.25f, 0.18f, 0.12f };
}

float setUpMembrane (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context)
{
    const float sr = context.sampleRate;
    const float skin = p.values[Kind::skin];
    const float stick = p.values[Kind::stick];
    const float tJ = hit.toneJitter;
    const float noise = noiseGain (sr);

    const float f0 = p.values[Kind::tune] * semitonesToRatio (hit.pitchOffset);
    const float body = p.values[Kind::body] * 0.001f * hit.envelopeScale;
    const float stretch = 0.85f + 0.3f * skin;
    const float hardness = (0.25f + 0.45f * skin + 0.45f * stick) * (1.0f + 0.4f * tJ);

    float gainSum = 0.0f;
    for (int k = 0; k < kMaxPartials; ++k)
    {
        const auto i = (size_t) k;
        const float frequency = f0 * (1.0f + membraneStretch[i] * stretch);
        const float rawGain = k == 0 ? 1.0f : membraneGainFactor[i] * hardness;
        v.partialFreq[i] = frequency / sr;
        // Muted partials add nothing to gainSum, so they do not lower the level of the remaining
        // ones.
        v.partialGain[i] = frequency < 0.45f * sr ? rawGain : 0.0f;
        // Higher partials die sooner: with skin 0.5 the divisor is 1 + k, so partial 5 lasts a
        // sixth of body. The fundamental lasts longest, which lets renderStruckSample watch
        // partial 0 alone.
        v.partialDecay[i] = decayCoef (body / (1.0f + (float) k * (skin + 0.5f)), sr);
        v.partialAmp[i] = 1.0f;
        gainSum += v.partialGain[i];
    }
    // Only reduces, never boosts. With skin and stick at 0.5, no jitter and no muted partial,
    // hardness is 0.7, the sum 1.98 and the divisor about 1.19; a sum of 1.35 gives 0.81 and is
    // left as it is.
    const float normalise = std::max (0.6f * gainSum, 1.0f);
    for (auto& g : v.partialGain)
        g /= normalise;
    v.partialCount = kMaxPartials;

    // A looser skin glides further and longer: 6 semitones over 115 ms at skin 0, 1 semitone over
    // 25 ms at skin 1.
    v.glideSemitones = 1.0f + 5.0f * (1.0f - skin);
    v.glideSamples = (0.025f + 0.09f * (1.0f - skin)) * sr;
    // Stick 1 gives 0 and so no ramp; stick 0 at 44.1 kHz gives 264 samples.
    v.attackSamples = sampleCount ((1.0f - stick) * 0.006f * sr);

    v.noiseLevel = (0.25f + 0.9f * stick) * hit.brightness * noise;
    v.noiseEnvelope = 1.0f;
    v.noiseDecay = decayCoef (0.004f + 0.02f * (1.0f - stick), sr);
    setFilter (v.noiseFilter, std::min (1500.0f * std::exp2 (2.0f * stick + 0.6f * tJ), 0.4f * sr), 1.25f, sr);

    // Reaches 0 at skin 1, which makes renderStruckSample skip the thump altogether.
    v.thumpLevel = 0.6f * (1.0f - skin) * noise;
    v.thumpEnvelope = 1.0f;
    v.thumpDecay = decayCoef (0.15f + 0.1f * (1.0f - skin), sr);
    setFilter (v.thumpFilter, 220.0f, 1.4144272f, sr);
    return 0.5f;
}

// Sets no glide, attack or thump, so those fields keep the values that initialiseVoice gave them.
float setUpWoodClick (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context)
{
    const float sr = context.sampleRate;
    const float f = p.values[Kind::tune] * semitonesToRatio (hit.pitchOffset);
    const float decay = p.values[Kind::decay] * 0.001f * hit.envelopeScale;
    v.partialCount = 2;

    v.partialFreq[0] = f / sr;
    v.partialGain[0] = 1.0f;
    v.partialDecay[0] = decayCoef (decay, sr);

    const float second = 2.4f * f;
    v.partialFreq[1] = second / sr;
    // Muted near half the sample rate: at 44.1 kHz, f = 9000 would put this partial at 21600 Hz,
    // above the 19845 Hz limit.
    v.partialGain[1] = second < 0.45f * sr
                           ? 0.3f + 0.6f * std::clamp (p.values[Kind::tone] + 0.3f * hit.toneJitter, 0.0f, 1.0f)
                           : 0.0f;
    v.partialDecay[1] = decayCoef (0.6f * decay, sr);

    for (size_t i = 0; i < 2; ++i)
    {
        v.partialAmp[i] = 1.0f;
        v.phase[i] = 0.25; // the click starts at the sine's peak
    }

    v.noiseLevel = 0.4f * hit.brightness * noiseGain (sr);
    v.noiseEnvelope = 1.0f;
    v.noiseDecay = decayCoef (0.002f, sr);
    setFilter (v.noiseFilter, std::min (2.0f * f, 0.4f * sr), 1.4285714f, sr);
    return 0.5f;
}
