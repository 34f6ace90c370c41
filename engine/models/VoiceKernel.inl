// The voice block kernels of the struck and impact models, compiled once per instruction set
// (see VoiceKernelBasics.inl); the Swell's has its own files.
//
// A voice renders its chunk in stages, each over the whole chunk: the tonal partials into a
// buffer, the noise sources added on top (drawing in the same order as one sample at a time),
// then the saturation and the output gains, vectorised over time. The low noise that runs on
// after the stick noise waits until eight voices have it, and then runs for those eight at
// once, a voice in each lane, each lane starting at its voice's place in the random sequence
// (found by jumping the generator ahead). The recurrences that decide when a voice ends
// (amplitudes, envelopes, filter states, the random generator) run exactly as the
// one-sample-at-a-time rendering runs them; the sines come from phasors kept from chunk to
// chunk and seeded again from the double phase every so often, or, while the pitch glides,
// from the phase itself.
#include "engine/simd/Transpose.inl"
#include "engine/simd/VoiceKernelBasics.inl"

#include <array>

#include "engine/models/VoiceKernelVectors.inl"
#include "engine/models/VoiceKernelRandom.inl"
#include "engine/models/VoiceKernelChunks.inl"
#include "engine/models/VoiceKernelPartials.inl"
#include "engine/models/VoiceKernelNoise.inl"
#include "engine/models/VoiceKernelOutput.inl"

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    /** The rest of a voice's chunk once its mix is whole: where the model ends, the output stage,
        the voice's age and end. */
    [[gnu::always_inline]] inline void finishVoiceHere (WaitingVoice& w) noexcept
    {
        Voice& v = *w.voice;
        const int modelEnd = maxInt (w.partsEnd, maxInt (w.burstEnd, w.lowNoiseOn ? w.lowEnd : 0));
        const int rendered = renderedSamples (modelEnd, w.count);
        if (w.impact)
            addImpactOutput (v, w, rendered);
        else
            addSaturated (v, w.mix, 1.2f, w.release, w.releaseMoving, w.left, w.right, rendered);
        ChunkStart start;
        start.count = w.count;
        start.release = { w.releaseSamples, w.releaseEnds, w.releaseMoving };
        endChunk (v, modelEnd, start);
    }

    [[gnu::flatten]] void finishVoice (WaitingVoice& w) noexcept { finishVoiceHere (w); }

    /** finishVoice for count waiting voices in their order, in one loop, so that the output
        stage sets its constants up once for all of them rather than once a voice. */
    [[gnu::flatten]] void finishVoices (WaitingVoice* waiting, int count) noexcept
    {
        for (int k = 0; k < count; ++k)
            finishVoiceHere (waiting[k]);
    }

    /** The voices of a chunk in their order: each renders into the next free waiting slot; one
        whose low noise runs on keeps its slot until eight do, or the chunk's voices are done. */
    struct WaitingVoices
    {
        VoiceKernelScratch& scratch;

        WaitingVoice& slot() noexcept { return scratch.waiting[scratch.waitingCount]; }
        LowNoiseLane& lane() noexcept { return scratch.lane[scratch.waitingCount]; }

        void submit (bool waitsForLowNoise) noexcept
        {
            if (! waitsForLowNoise)
            {
                finishVoice (slot());
                return;
            }
            if (++scratch.waitingCount == groupLanes)
                flush();
        }

        void flush() noexcept
        {
            if (scratch.waitingCount == 0)
                return;
            runLowNoiseLanes (scratch);
            finishVoices (scratch.waiting, scratch.waitingCount);
            scratch.waitingCount = 0;
        }
    };

    // ---- membrane and woodClick ----------------------------------------------------------

    void renderStruck (Voice& v, float* left, float* right, int n, NoiseSource& random, WaitingVoices& waiting) noexcept
    {
        WaitingVoice& w = waiting.slot();
        float* mix = w.mix;
        const ChunkStart start = startChunk (v, n, left, right, w.release);
        const int count = start.count;
        if (count == 0)
            return;
        const int age = v.age;

        const int amp0Silent = firstSilentStep (v.partialAmp[0], v.partialDecay[0], count, v.kernel.partialsPower);

        const int glideEnd = glideSamplesIn (v, count);

        // The glide's frequency factors, vectorised over the chunk.
        alignas (32) float glide[maxChunk + floatWidth];
        if (glideEnd > 0)
        {
            const Floats semitones (v.glideSemitones), length (v.glideSamples), one (1.0f), twelve (12.0f);
            alignas (32) float position[floatWidth];
            for (int i = 0; i < glideEnd; i += floatWidth)
            {
                for (int k = 0; k < floatWidth; ++k)
                    position[k] = (float) (age + i + k);
                const Floats remaining = one - Floats::load_aligned (position) / length;
                xsimd::exp2 (semitones * (remaining * remaining) / twelve).store_aligned (glide + i);
            }
        }
        PartialLanes partials (v, 0, v.partialCount);
        renderPartials (partials, v.kernel, glideEnd, count, mix, glide);
        partials.storeInto (v);

        if (age < v.attackSamples)
            for (int i = 0; i < count && age + i < v.attackSamples; ++i)
                mix[i] *= (float) (age + i) / (float) v.attackSamples;

        const bool lowNoiseOn = v.thumpLevel > 0.0f;
        bool lowNoiseWaits = false;
        const NoiseEnds noiseEnds = addNoise (v, lowNoiseOn, count, mix, random, waiting.lane(), lowNoiseWaits);
        keepStart (w, v, left, right, start, false, lowNoiseOn, amp0Silent, noiseEnds);
        waiting.submit (lowNoiseWaits);
    }

    // ---- impact --------------------------------------------------------------------------

    void renderImpact (Voice& v, float* left, float* right, int n, NoiseSource& random, WaitingVoices& waiting) noexcept
    {
        WaitingVoice& w = waiting.slot();
        float* mix = w.mix;
        float* metal = w.metal;
        alignas (32) float angle[maxChunk];
        const ChunkStart start = startChunk (v, n, left, right, w.release);
        const int count = start.count;
        if (count == 0)
            return;
        const int age = v.age;

        // The boom: its phase steps in double along the falling sweep.
        const int amp1Silent = firstSilentStep (v.partialAmp[1], v.partialDecay[1], count, v.kernel.partialsPower);
        double phase = v.phase[0];
        const double sweepStart = (double) v.sweepStart, sweepEnd = (double) v.sweepEnd;
        for (int i = 0; i < count; ++i)
        {
            const float u0 = (float) (age + i) / v.sweepSamples;
            const float u = u0 < 1.0f ? u0 : 1.0f;
            const double falling = 1.0 - (double) u;
            phase += (sweepStart - sweepEnd) * falling * falling + sweepEnd;
            if (phase >= 1.0)
                phase -= ::floor (phase);
            angle[i] = twoPi * (float) phase;
        }
        v.phase[0] = phase;

        float boomAmp = v.partialAmp[0];
        const float boomDecay = v.partialDecay[0];
        int amp0Silent = boomAmp > silence ? count : 0;
        for (int i = 0; i < count; ++i)
        {
            mix[i] = v.boomLevel * boomAmp; // the shape follows below
            boomAmp *= boomDecay;
            if (amp0Silent == count && ! (boomAmp > silence))
                amp0Silent = i;
        }
        v.partialAmp[0] = boomAmp;
        {
            int i = 0;
            for (; i + floatWidth <= count; i += floatWidth)
            {
                const Floats theta = Floats::load_aligned (angle + i);
                const Floats shape = xsimd::sin (theta) + Floats (0.35f) * xsimd::sin (Floats (2.0f) * theta)
                                     + Floats (0.18f) * xsimd::sin (Floats (3.0f) * theta);
                (Floats::load_aligned (mix + i) * shape).store_aligned (mix + i);
            }
            for (; i < count; ++i)
            {
                const float theta = angle[i];
                mix[i] *= ::sinf (theta) + 0.35f * ::sinf (2.0f * theta) + 0.18f * ::sinf (3.0f * theta);
            }
        }

        PartialLanes partials (v, 1, v.partialCount);
        renderPartials (partials, v.kernel, 0, count, metal, nullptr);
        partials.storeInto (v);
        for (int i = 0; i < count; ++i)
            mix[i] += metal[i];

        bool lowNoiseWaits = false;
        const NoiseEnds noiseEnds = addNoise (v, true, count, mix, random, waiting.lane(), lowNoiseWaits);
        keepStart (w, v, left, right, start, true, true, maxInt (amp0Silent, amp1Silent), noiseEnds);
        waiting.submit (lowNoiseWaits);
    }
}

void saturate (float* x, int n, float gain) noexcept
{
    const float root = ::sqrtf (gain);
    const Floats k (gain), scale (1.25f), divisor (root);
    int i = 0;
    for (; i + floatWidth <= n; i += floatWidth)
        (xsimd::tanh (k * Floats::load_unaligned (x + i)) * scale / divisor).store_unaligned (x + i);
    if (i < n)
    {
        // The last few through the same vector code, so that a sample's result does not
        // depend on where it falls in the block.
        alignas (32) float rest[floatWidth] {};
        for (int j = 0; i + j < n; ++j)
            rest[j] = x[i + j];
        (xsimd::tanh (k * Floats::load_aligned (rest)) * scale / divisor).store_aligned (rest);
        for (int j = 0; i + j < n; ++j)
            x[i + j] = rest[j];
    }
}

void renderVoices (Voice* const* voices, float* const* left, float* const* right, int count, int n,
                   float sampleRate, int64_t& seed, VoiceKernelScratch& scratch) noexcept
{
    if (n <= 0)
        return;
    NoiseSource random { (uint64_t) seed };
    WaitingVoices waiting { scratch };
    scratch.waitingCount = 0;
    for (int k = 0; k < count; ++k)
    {
        Voice& v = *voices[k];
        if (! v.active)
            continue;
        switch (v.model)
        {
            case SynthModel::membrane:
            case SynthModel::woodClick: renderStruck (v, left[k], right[k], n, random, waiting); break;
            case SynthModel::impact:    renderImpact (v, left[k], right[k], n, random, waiting); break;
            case SynthModel::swell:
            {
                int64_t swellSeed = (int64_t) random.seed;
                renderSwellChunk (v, left[k], right[k], n, sampleRate, swellSeed);
                random.seed = (uint64_t) swellSeed;
                break;
            }
            default: v.active = false; break;
        }
    }
    waiting.flush();
    seed = (int64_t) random.seed;
}
}

} // namespace odachron
