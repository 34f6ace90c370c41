// The Swell's block kernel, compiled once per instruction set (see VoiceKernelBasics.inl).
// Its draws, filters, phases and envelopes step one sample at a time exactly as the
// one-sample-at-a-time rendering steps them; what does not depend on that running state (the
// rise's curve and pitch, the phase steps) is computed ahead over the chunk, and the sines and
// the landing's saturation run a vector of samples at a time.
#include "engine/simd/VoiceKernelBasics.inl"

namespace SIMD_NAMESPACE
{
namespace
{
    using Bits = xsimd::batch<uint64_t, Arch>;

    inline Doubles fromBits (Bits b) noexcept { return xsimd::bitwise_cast<Doubles> (b); }
    inline Bits toBits (Doubles d) noexcept { return xsimd::bitwise_cast<Bits> (d); }

    /** log2 x for positive, finite, normal x, to about 1e-15. */
    inline Doubles log2Positive (Doubles x) noexcept
    {
        const Doubles two52 (4503599627370496.0);
        const Bits bits = toBits (x);
        // x = m 2^e with m in [sqrt 0.5, sqrt 2); then ln m = 2 atanh s, s = (m - 1) / (m + 1).
        Doubles e = (fromBits ((bits >> 52) | toBits (two52)) - two52) - Doubles (1023.0);
        Doubles m = fromBits ((bits & Bits (0x000fffffffffffffULL)) | toBits (Doubles (1.0)));
        const auto high = m > Doubles (1.4142135623730951);
        m = xsimd::select (high, m * Doubles (0.5), m);
        e = xsimd::select (high, e + Doubles (1.0), e);
        const Doubles s = (m - Doubles (1.0)) / (m + Doubles (1.0));
        const Doubles z = s * s;
        constexpr double terms[] { 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0 };
        Doubles series (1.0 / 17.0);
        for (const double c : terms)
            series = series * z + Doubles (c);
        return e + (Doubles (2.0) * s * series) * Doubles (1.4426950408889634);
    }

    /** 2^y for y within +-1000, to about 1e-15. */
    inline Doubles exp2Of (Doubles y) noexcept
    {
        const Doubles roundingShift (6755399441055744.0); // 1.5 2^52: adding it rounds to a whole number
        const Doubles k = (y + roundingShift) - roundingShift;
        const Doubles g = (y - k) * Doubles (0.6931471805599453);
        constexpr double terms[] { 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0,
                                   1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 };
        Doubles series (1.0 / 479001600.0); // 1 / 12!, then Horner down to 1 / 0!
        for (const double c : terms)
            series = series * g + Doubles (c);
        const Doubles two52 (4503599627370496.0);
        const Bits scale = (toBits (k + Doubles (1023.0) + two52) & Bits (0x7ff)) << 52;
        return series * fromBits (scale);
    }

    /** What the Swell's steps from position first on take that does not depend on the state they
        step, computed ahead a vector at a time: the rise's curve and scales and its tone's phase
        steps, the landing's phase steps. The curve q = base^power and the pitch ratio^q are taken
        in double precision and rounded once: powf's results but for a rare last-bit difference
        either way (where powf itself is not correctly rounded). */
    struct SwellSteps
    {
        alignas (32) float q[maxChunk];
        alignas (32) float centreScale[maxChunk], sideScale[maxChunk], toneScale[maxChunk];
        alignas (32) double riseStep[maxChunk];
        alignas (32) double hitStep[maxChunk];
        int32_t first = 0;

        SwellSteps (const Voice& v, int32_t firstPosition, int count, float sampleRate) noexcept : first (firstPosition)
        {
            const int32_t length = v.swellLength;
            const int rising = first < length ? minInt ((int) (length - first), count) : 0;
            if (rising > 0)
                riseFor (v, rising, sampleRate);

            // Reversed, the landing sounds from the start; otherwise once the rise is over.
            const int landingFrom = v.reverse ? 0 : rising;
            const int32_t landingStart = v.reverse ? first : first - length;
            const double sweepSpan = (double) v.sweepStart - (double) v.sweepEnd;
            for (int j = landingFrom; j < count; ++j)
            {
                const float u0 = (float) (landingStart + j) / v.sweepSamples;
                const float u = u0 < 1.0f ? u0 : 1.0f;
                const double falling = 1.0 - (double) u;
                hitStep[j] = sweepSpan * falling * falling + (double) v.sweepEnd;
            }
        }

        void riseFor (const Voice& v, int count, float sampleRate) noexcept
        {
            alignas (32) double x[maxChunk + doubleWidth], y[maxChunk + doubleWidth];
            const int padded = (count + doubleWidth - 1) / doubleWidth * doubleWidth;
            for (int j = 0; j < padded; ++j)
            {
                const float t = (float) (first + minInt (j, count - 1)) / (float) v.swellLength;
                x[j] = (double) (v.reverse ? 1.0f - t : t);
            }
            const Doubles power ((double) v.swellPower);
            for (int j = 0; j < padded; j += doubleWidth)
            {
                const Doubles base = Doubles::load_aligned (x + j);
                const auto positive = base > Doubles (0.0);
                const Doubles safeBase = xsimd::select (positive, base, Doubles (1.0));
                xsimd::select (positive, exp2Of (power * log2Positive (safeBase)), Doubles (0.0)).store_aligned (y + j);
            }
            for (int j = 0; j < padded; ++j)
            {
                q[j] = (float) y[j];
                y[j] = (double) q[j];
            }
            const Doubles log2Ratio (::log2 ((double) (v.riserEnd / v.riserStart)));
            for (int j = 0; j < padded; j += doubleWidth)
                exp2Of (Doubles::load_aligned (y + j) * log2Ratio).store_aligned (x + j);
            for (int j = 0; j < count; ++j)
            {
                const float frequency = v.riserStart * (float) x[j];
                riseStep[j] = (double) frequency / (double) sampleRate;
                centreScale[j] = 1.6f * q[j] * v.noiseLevel;
                sideScale[j] = q[j] * v.noiseLevel;
                toneScale[j] = q[j] * v.riserLevel;
            }
        }
    };

    /** One Swell sample's parts before its sines and saturation, which run over the chunk. */
    struct SwellParts
    {
        float riseCentre[maxChunk], riseSide[maxChunk];
        float toneAngle[maxChunk], toneScale[maxChunk];
        float hitAngle[maxChunk], hitNoise[maxChunk], hitAmp[maxChunk], hitLevel[maxChunk];
        float gain[maxChunk];
        bool rises = false, hits = false; // whether any sample of the chunk had them
    };

    /** The Swell's running state, taken out of its voice for a chunk: small and local, so that
        it can stay in registers while the voice's settings are only read. */
    struct SwellRun
    {
        SvfState riseA, riseB, landing;
        double tonePhase, landingPhase;
        float landingAmp, noiseEnvelope, release;
        int32_t age, delay;
        NoiseSource random;
        bool active;

        SwellRun (const Voice& v, NoiseSource noise) noexcept
            : riseA (v.riserFilterA), riseB (v.riserFilterB), landing (v.noiseFilter),
              tonePhase (v.phase[1]), landingPhase (v.phase[0]),
              landingAmp (v.partialAmp[0]), noiseEnvelope (v.noiseEnvelope), release (v.releaseEnvelope),
              age (v.age), delay (v.delaySamples), random (noise), active (v.active)
        {
        }

        void storeInto (Voice& v, NoiseSource& noise) const noexcept
        {
            v.riserFilterA = riseA;
            v.riserFilterB = riseB;
            v.noiseFilter = landing;
            v.phase[1] = tonePhase;
            v.phase[0] = landingPhase;
            v.partialAmp[0] = landingAmp;
            v.noiseEnvelope = noiseEnvelope;
            v.releaseEnvelope = release;
            v.age = age;
            v.delaySamples = delay;
            v.active = active;
            noise = random;
        }
    };

    [[gnu::always_inline]] inline void addRise (const Voice& v, SwellRun& run, int32_t n, const SwellSteps& steps,
                                                float sampleRate, SwellParts& parts, int i) noexcept
    {
        constexpr float riserDamping = 0.8333333f;
        const int j = n - steps.first;
        if (n % 16 == 0)
        {
            const float cutoff = 250.0f * ::powf (v.swellCutoff / 250.0f, steps.q[j]);
            setFilter (run.riseA, cutoff, riserDamping, sampleRate);
            setFilter (run.riseB, 1.1f * cutoff, riserDamping, sampleRate);
        }
        parts.riseCentre[i] = steps.centreScale[j] * filterTick (run.riseA, run.random.white()).bandPass;
        parts.riseSide[i] = steps.sideScale[j] * filterTick (run.riseB, run.random.white()).bandPass;

        run.tonePhase += steps.riseStep[j];
        if (run.tonePhase >= 1.0)
            run.tonePhase -= ::floor (run.tonePhase);
        parts.toneAngle[i] = twoPi * (float) run.tonePhase;
        parts.toneScale[i] = steps.toneScale[j];
        parts.rises = true;
    }

    [[gnu::always_inline]] inline bool addHit (const Voice& v, SwellRun& run, int32_t position, const SwellSteps& steps,
                                               SwellParts& parts, int i) noexcept
    {
        run.landingPhase += steps.hitStep[position - steps.first];
        if (run.landingPhase >= 1.0)
            run.landingPhase -= ::floor (run.landingPhase);
        parts.hitAngle[i] = twoPi * (float) run.landingPhase;
        parts.hitAmp[i] = run.landingAmp;
        run.landingAmp *= v.partialDecay[0];

        const float noise = filterTick (run.landing, run.random.white()).bandPass;
        parts.hitNoise[i] = 1.5f * v.noiseLevel * run.noiseEnvelope * noise;
        parts.hitLevel[i] = v.hitLevel;
        run.noiseEnvelope *= v.noiseDecay;
        parts.hits = true;
        return v.hitLevel <= 0.0f || (! (run.landingAmp > silence) && ! (run.noiseEnvelope > silence));
    }

    /** Steps samples from i up to end, or until the voice ends, that are all of one kind: the
        rise alone, the landing alone, or (reversed, during its rise) both; returns where it
        stopped. One loop per kind, so that each keeps its own running state in registers. */
    template <bool rise, bool landing>
    [[gnu::always_inline]] inline int stepStretch (const Voice& v, SwellRun& run, int i, int end, const SwellSteps& steps,
                                                   float sampleRate, SwellParts& parts) noexcept
    {
        SwellRun local = run;
        const float gain = v.gain, releaseCoef = v.releaseCoef;
        for (; i < end && local.active; ++i)
        {
            const int32_t position = local.age++;
            if constexpr (rise)
                addRise (v, local, position, steps, sampleRate, parts, i);
            bool ended = false;
            if constexpr (landing)
            {
                const bool hitEnded = addHit (v, local, position, steps, parts, i);
                ended = ! rise && hitEnded; // during the rise a reversed Swell goes on
            }
            parts.gain[i] = gain * local.release;
            local.release *= releaseCoef;
            if (ended || ! (local.release > silence))
                local.active = false;
        }
        run = local;
        return i;
    }

    /** Steps the Swell's draws, filters, phases and envelopes one sample at a time, each sample's
        parts into the chunk's arrays; returns how many samples it stepped. */
    [[gnu::always_inline]] inline int stepSwell (Voice& v, int n, float sampleRate, NoiseSource& random, SwellParts& parts) noexcept
    {
        // Cleared up to whole vectors: the samples the loop does not reach, and those the vector
        // passes read past the last one, hold silence.
        float* const cleared[] { parts.riseCentre, parts.riseSide, parts.toneScale, parts.toneAngle, parts.hitAngle,
                                 parts.hitNoise, parts.hitAmp, parts.hitLevel, parts.gain };
        const int padded = (n + floatWidth - 1) / floatWidth * floatWidth;
        for (float* part : cleared)
            ::memset (part, 0, (size_t) padded * sizeof (float));
        const int waiting = v.delaySamples < n ? (int) v.delaySamples : n;
        const SwellSteps steps (v, v.age, n - waiting, sampleRate);

        SwellRun run (v, random);
        int i = 0;
        if (run.active)
        {
            // In its start delay a voice adds nothing and does not age.
            i = run.delay < n ? (int) run.delay : n;
            run.delay -= i;
        }
        if (run.age < v.swellLength)
        {
            const int end = i + (int) std::min ((int64_t) (n - i), (int64_t) v.swellLength - run.age);
            i = v.reverse ? stepStretch<true, true> (v, run, i, end, steps, sampleRate, parts)
                          : stepStretch<true, false> (v, run, i, end, steps, sampleRate, parts);
        }
        i = stepStretch<false, true> (v, run, i, n, steps, sampleRate, parts);
        run.storeInto (v, random);
        return i;
    }

    void renderSwell (Voice& v, float* left, float* right, int n, float sampleRate, NoiseSource& random) noexcept
    {
        alignas (32) SwellParts parts;
        const int count = stepSwell (v, n, sampleRate, random, parts);
        const int padded = (count + floatWidth - 1) / floatWidth * floatWidth;

        // The sines and the hit's saturation, a vector of samples at a time; a part no sample
        // of the chunk had is silence.
        alignas (32) float tone[maxChunk], hit[maxChunk];
        const auto load = [] (const float* x, int i) { return Floats::load_unaligned (x + i); };
        for (int i = 0; i < padded; i += floatWidth)
        {
            const Floats t = parts.rises ? xsimd::sin (load (parts.toneAngle, i)) * load (parts.toneScale, i) : Floats (0.0f);
            t.store_aligned (tone + i);
            const auto drive = [&] { return load (parts.hitNoise, i) + xsimd::sin (load (parts.hitAngle, i)) * load (parts.hitAmp, i); };
            const Floats h = parts.hits ? xsimd::tanh (Floats (1.3f) * drive()) * load (parts.hitLevel, i) : Floats (0.0f);
            h.store_aligned (hit + i);
        }
        for (int i = 0; i < count; ++i)
        {
            const float riseLeft = parts.riseCentre[i] + parts.riseSide[i] + tone[i];
            const float riseRight = parts.riseCentre[i] - parts.riseSide[i] + tone[i];
            left[i] += (riseLeft + hit[i]) * parts.gain[i] * v.panLeft;
            right[i] += (riseRight + hit[i]) * parts.gain[i] * v.panRight;
        }
    }
}

void renderSwellChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept
{
    NoiseSource random { (uint64_t) seed };
    renderSwell (v, left, right, n, sampleRate, random);
    seed = (int64_t) random.seed;
}
}
