// The swell: a tempo-synced filtered-noise riser with a rising tone, landing on a boom (or,
// reversed, starting with the boom while the riser falls away).
#include "engine/models/Models.h"
#include "engine/models/ModelMath.h"
#include "kit/PadTable.h"

using namespace modelMath;

float setUpSwell (Voice& v, const PadParams& p, const HitShape& hit, const ModelContext& context)
{
    const float sr = context.sampleRate;
    const int beats = swellRiseBeatsForLength ((int) std::lround (p.values[Kind::length]));
    const double riseSamples = (double) sr * 60.0 / context.tempo * beats;
    v.swellLength = std::max ((int32_t) riseSamples, (int32_t) 1);

    const float transpose = semitonesToRatio (hit.pitchOffset);
    v.swellPower = 1.0f + 5.0f * p.values[Kind::rise];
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
