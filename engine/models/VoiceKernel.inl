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

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    /** Index of the first of count steps of amp *= decay after which amp is silent; count when
        none is. Runs the exact steps only when the chunk can reach the threshold. */
    int firstSilentStep (float amp, float decay, int count, VoiceKernelState::DecayPower& cached) noexcept
    {
        if (! (amp > silence) || count <= 0)
            return 0;
        if (cached.count != count || cached.decay != decay)
        {
            double power = 1.0, square = (double) decay; // decay^count by squaring, near enough for the margin
            for (int e = count; e > 0; e >>= 1)
            {
                if ((e & 1) != 0)
                    power *= square;
                square *= square;
            }
            cached = { decay, count, power };
        }
        if ((double) amp * cached.power > (double) silence * 1.001)
            return count;
        for (int i = 0; i < count; ++i)
        {
            amp *= decay;
            if (! (amp > silence))
                return i;
        }
        return count;
    }

    // juce::Random's generator: seed -> (multiplier x seed + increment) mod 2^48.
    constexpr uint64_t lcgMultiplier = 0x5deece66dULL;
    constexpr uint64_t lcgIncrement = 11;
    constexpr uint64_t lcgMask = 0xffffffffffffULL;

    /** k steps of the generator as one: seed -> (multiplier x seed + increment) mod 2^48. */
    struct LcgJump
    {
        uint64_t multiplier;
        uint64_t increment;

        constexpr uint64_t apply (uint64_t seed) const noexcept { return (multiplier * seed + increment) & lcgMask; }
    };

    /** The jumps by 0 .. maxChunk steps, forwards (step is one step) or backwards. */
    constexpr std::array<LcgJump, maxChunk + 1> lcgJumps (LcgJump step) noexcept
    {
        std::array<LcgJump, maxChunk + 1> jumps {};
        jumps[0] = { 1, 0 };
        for (size_t k = 0; k < (size_t) maxChunk; ++k)
            jumps[k + 1] = { (step.multiplier * jumps[k].multiplier) & lcgMask,
                             (step.multiplier * jumps[k].increment + step.increment) & lcgMask };
        return jumps;
    }

    constexpr uint64_t inverseMultiplier() noexcept
    {
        uint64_t x = lcgMultiplier; // right to 3 bits; each Newton step doubles them
        for (int i = 0; i < 5; ++i)
            x *= 2 - lcgMultiplier * x;
        return x & lcgMask;
    }

    constexpr auto forwardJumps = lcgJumps ({ lcgMultiplier, lcgIncrement });
    constexpr auto backwardJumps = lcgJumps ({ inverseMultiplier(), (0 - inverseMultiplier() * lcgIncrement) & lcgMask });
    static_assert (((lcgMultiplier * inverseMultiplier()) & lcgMask) == 1);
    static_assert (backwardJumps[3].apply (forwardJumps[3].apply (12345)) == 12345);

    /** The partials first .. first + count - 1 of a voice, one per lane, as the voice's kernel
        state keeps them from its first chunk on. */
    struct PartialLanes
    {
        VoiceKernelState& kernel;
        float* gain;
        float* amp;
        float* decay;
        double* phase;
        double* freq;
        int first = 0;
        int count = 0;
        int audible = 1; // lanes up to the last partial still heard; the first lane always runs

        PartialLanes (Voice& v, int firstPartial, int endPartial) noexcept
            : kernel (v.kernel), gain (v.kernel.gain), amp (v.kernel.amp), decay (v.kernel.decay), phase (v.kernel.phase),
              freq (v.kernel.freq), first (firstPartial), count (endPartial - firstPartial)
        {
            if (! kernel.lanesBuilt)
            {
                for (int j = 0; j < count; ++j)
                {
                    const auto p = (size_t) (first + j);
                    gain[j] = v.partialGain[p];
                    amp[j] = v.partialAmp[p];
                    decay[j] = v.partialDecay[p];
                    phase[j] = v.phase[p];
                    freq[j] = (double) v.partialFreq[p];
                }
                kernel.lanesBuilt = true;
                dropQuietPartials();
                return;
            }
            // Most chunks drop nothing: the test runs on whole vectors.
            const Floats threshold (1.0e-7f), zero (0.0f);
            bool anyDrops = false;
            for (int b = 0; b < floatBatches; ++b)
            {
                const Floats g = Floats::load_aligned (gain + b * floatWidth);
                const Floats a = Floats::load_aligned (amp + b * floatWidth);
                anyDrops = anyDrops || xsimd::any ((g != zero) & ! (g * a >= threshold));
            }
            if (anyDrops)
                dropQuietPartials();
            else
                audible = kernel.audible;
        }

        /** A partial whose gain times amplitude is below 1e-7 adds less than that, and less and
            less: it is dropped for good. The first lane always runs, for the amplitude that
            ends the voice. A partial without gain adds exact zeros whatever its phase does, so
            its phase stands still. */
        void dropQuietPartials() noexcept
        {
            audible = 1;
            for (int j = 0; j < count; ++j)
            {
                if (j > 0 && ! (gain[j] * amp[j] >= 1.0e-7f))
                    gain[j] = 0.0f;
                if (gain[j] == 0.0f)
                {
                    freq[j] = 0.0;
                    // Its phasor carries its gain: it falls silent at once.
                    kernel.evenRe[j] = kernel.evenIm[j] = kernel.oddRe[j] = kernel.oddIm[j] = 0.0f;
                }
                else
                    audible = j + 1;
            }
            kernel.audible = audible;
        }

        /** Double vectors that hold every audible lane. */
        int doubleVectors() const noexcept { return (audible + doubleWidth - 1) / doubleWidth; }

        void storeInto (Voice& v) const noexcept
        {
            if (first == 0 && count == maxPartials) // the membranes: copies of known size
            {
                std::memcpy (v.partialAmp.data(), amp, sizeof (v.partialAmp));
                std::memcpy (v.phase.data(), phase, sizeof (v.phase));
                return;
            }
            for (int j = 0; j < count; ++j)
            {
                const auto p = (size_t) (first + j);
                v.partialAmp[p] = amp[j];
                v.phase[p] = phase[j];
            }
        }
    };

    /** Float vectors that hold the lanes of doubleVectors double vectors. */
    constexpr int floatVectorsFor (int doubleVectors) { return (doubleVectors * doubleWidth + floatWidth - 1) / floatWidth; }

    template <int FB>
    inline void loadFloats (Floats* out, const float* in) noexcept
    {
        for (int b = 0; b < FB; ++b)
            out[b] = Floats::load_aligned (in + b * floatWidth);
    }

    template <int FB>
    inline void storeFloats (float* out, const Floats* in) noexcept
    {
        for (int b = 0; b < FB; ++b)
            in[b].store_aligned (out + b * floatWidth);
    }

    /** Lane values of DB double vectors as floats, in registers (through memory the narrow
        loads would wait on the wide stores); lanes past them are 0. */
    template <int DB>
    inline void toFloats (Floats* out, const Doubles* in) noexcept
    {
#if SIMD_AVX2
        const __m128 low = _mm256_cvtpd_ps (in[0]);
        const __m128 high = DB > 1 ? _mm256_cvtpd_ps (in[DB > 1 ? 1 : 0]) : _mm_setzero_ps();
        out[0] = _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
#else
        for (int b = 0; 2 * b < DB; ++b)
        {
            const __m128 high = 2 * b + 1 < DB ? _mm_cvtpd_ps (in[2 * b + 1 < DB ? 2 * b + 1 : 0]) : _mm_setzero_ps();
            out[b] = _mm_movelh_ps (_mm_cvtpd_ps (in[2 * b]), high);
        }
#endif
    }

    /** sin (2 pi x) for x in [0, 1]: x folded into a quarter turn about 0 (each step exact),
        then an odd polynomial of degree 9 fitted to the sine there (within 5e-9 of it; in float,
        within 1.2e-7). Cheaper than a general sine, which must reduce any argument. */
    inline Floats sinOfTurns (Floats x) noexcept
    {
        const Floats one (1.0f), half (0.5f), quarter (0.25f);
        const Floats centred = xsimd::select (x >= half, x - one, x); // [-0.5, 0.5)
        const Floats folded = xsimd::select (centred > quarter, half - centred,
                                             xsimd::select (centred < -quarter, -half - centred, centred));
        const Floats z = folded * Floats (twoPi);
        const Floats z2 = z * z;
        Floats p (2.600054579193e-6f);
        p = p * z2 + Floats (-1.980661511469e-4f);
        p = p * z2 + Floats (8.333017290334e-3f);
        p = p * z2 + Floats (-1.666665709645e-1f);
        return z + z * z2 * p;
    }

    /** The partial vectors of one sample added together (their lanes still apart). */
    template <int FB>
    inline Floats laneSum (const Floats* partials) noexcept
    {
        Floats sum = partials[0];
        for (int b = 1; b < FB; ++b)
            sum += partials[b];
        return sum;
    }

    /** One sample of the partials from their sines: out = sine x gain x amp, then amp decays. */
    template <int FB>
    inline void partialSample (const Floats* sine, const Floats* gain, Floats* amp, const Floats* decay,
                               Floats* out) noexcept
    {
        for (int b = 0; b < FB; ++b)
        {
            out[b] = sine[b] * gain[b] * amp[b];
            amp[b] = amp[b] * decay[b];
        }
    }

    /** Samples [from, to) of the partials at frequency factor m(i) per sample, with the sine taken
        of the phase itself, as while the pitch glides. glideFactor(i) gives m. */
    template <int DB, typename GlideFactor>
    void partialsFromPhase (PartialLanes& p, int from, int to, float* out, GlideFactor&& glideFactor) noexcept
    {
        constexpr int FB = floatVectorsFor (DB);
        if (to <= from)
            return;
        Floats gain[floatBatches], amp[floatBatches], decay[floatBatches];
        loadFloats<FB> (gain, p.gain);
        loadFloats<FB> (amp, p.amp);
        loadFloats<FB> (decay, p.decay);
        Doubles phase[doubleBatches], freq[doubleBatches];
        for (int b = 0; b < DB; ++b)
        {
            phase[b] = Doubles::load_aligned (p.phase + b * doubleWidth);
            freq[b] = Doubles::load_aligned (p.freq + b * doubleWidth);
        }
        const Doubles one (1.0);

        // The partials of sample i, summed over the vectors (lanes apart).
        const auto sample = [&] (int i) noexcept {
            const Doubles m ((double) glideFactor (i));
            Floats sine[floatBatches];
            toFloats<DB> (sine, phase);
            for (int b = 0; b < FB; ++b)
                sine[b] = sinOfTurns (sine[b]);
            for (int b = 0; b < DB; ++b)
            {
                const Doubles next = phase[b] + freq[b] * m;
                phase[b] = xsimd::select (next >= one, next - one, next);
            }
            Floats partials[floatBatches];
            partialSample<FB> (sine, gain, amp, decay, partials);
            return laneSum<FB> (partials);
        };

        int i = from;
        for (; i + floatWidth <= to; i += floatWidth)
        {
            Floats rows[floatWidth];
#pragma GCC unroll 8
            for (int r = 0; r < floatWidth; ++r)
                rows[r] = sample (i + r);
            xsimd::haddp (rows).store_unaligned (out + i);
        }
        for (; i < to; ++i)
            out[i] = xsimd::hadd (sample (i));

        storeFloats<FB> (p.amp, amp);
        for (int b = 0; b < DB; ++b)
            phase[b].store_aligned (p.phase + b * doubleWidth);
    }

    /** Seeds the voice's phasors from the double phase, gain, amplitude and decay of the lanes
        of DB double vectors (the lanes past them get zeros): sample i at gain x amplitude x
        (cos + i sin of 2 pi phase), sample i + 1 one step on, and the step by two samples (the
        rotation times the decay, twice). Seeds and steps in double, the steps taken in float. */
    template <int DB>
    void seedPhasors (const PartialLanes& p, VoiceKernelState& k) noexcept
    {
        constexpr int FB = floatVectorsFor (DB);
        // The lanes' gain times amplitude and decay, in double.
        alignas (32) double level[lanes], fall[lanes];
        for (int j = 0; j < lanes; ++j)
        {
            level[j] = (double) p.gain[j] * (double) p.amp[j];
            fall[j] = (double) p.decay[j];
        }
        Doubles seedRe[doubleBatches], seedIm[doubleBatches], nextRe[doubleBatches], nextIm[doubleBatches];
        Doubles twiceRe[doubleBatches], twiceIm[doubleBatches];
        for (int b = 0; b < DB; ++b)
        {
            const auto phase = Doubles::load_aligned (p.phase + b * doubleWidth);
            const auto freq = Doubles::load_aligned (p.freq + b * doubleWidth);
            const auto a = Doubles::load_aligned (level + b * doubleWidth);
            const auto d = Doubles::load_aligned (fall + b * doubleWidth);
            const auto [s, c] = xsimd::sincos (Doubles (twoPiDouble) * phase);
            const auto [ws, wc] = xsimd::sincos (Doubles (twoPiDouble) * freq);
            seedRe[b] = a * c;
            seedIm[b] = a * s;
            nextRe[b] = a * d * (c * wc - s * ws);
            nextIm[b] = a * d * (c * ws + s * wc);
            twiceRe[b] = d * d * (wc * wc - ws * ws);
            twiceIm[b] = d * d * (Doubles (2.0) * wc * ws);
        }
        Floats values[floatBatches];
        const auto keep = [&values] (float* into) { storeFloats<FB> (into, values); };
        toFloats<DB> (values, seedRe);
        keep (k.evenRe);
        toFloats<DB> (values, seedIm);
        keep (k.evenIm);
        toFloats<DB> (values, nextRe);
        keep (k.oddRe);
        toFloats<DB> (values, nextIm);
        keep (k.oddIm);
        toFloats<DB> (values, twiceRe);
        keep (k.stepRe);
        toFloats<DB> (values, twiceIm);
        keep (k.stepIm);
        k.phasorSamplesLeft = phasorRun;
    }

    /** Samples [from, to) of the partials at their own frequencies, from the voice's phasors: two
        interleaved rotations by twice the step, so that the samples do not wait on each other.
        Leaves the double phase where stepping it would have, and the phasors at sample to. */
    template <int DB>
    void runPhasors (PartialLanes& p, VoiceKernelState& k, int from, int to, float* out) noexcept
    {
        constexpr int FB = floatVectorsFor (DB);

        Floats amp[floatBatches], decay[floatBatches];
        loadFloats<FB> (amp, p.amp);
        loadFloats<FB> (decay, p.decay);
        Floats evenRe[floatBatches], evenIm[floatBatches], oddRe[floatBatches], oddIm[floatBatches];
        Floats stepRe[floatBatches], stepIm[floatBatches];
        loadFloats<FB> (evenRe, k.evenRe);
        loadFloats<FB> (evenIm, k.evenIm);
        loadFloats<FB> (oddRe, k.oddRe);
        loadFloats<FB> (oddIm, k.oddIm);
        loadFloats<FB> (stepRe, k.stepRe);
        loadFloats<FB> (stepIm, k.stepIm);

        // Samples i and i + 1, summed over the vectors (lanes apart); then both phasors rotate.
        // The phasors carry each partial's gain and decaying amplitude; the amplitudes also step
        // on their own, exactly as the one-sample rendering steps them, for the voice's end.
        const auto samplePair = [&] (Floats& even, Floats& odd) noexcept {
            even = laneSum<FB> (evenIm);
            odd = laneSum<FB> (oddIm);
            for (int b = 0; b < FB; ++b)
            {
                amp[b] = amp[b] * decay[b];
                amp[b] = amp[b] * decay[b];
                const Floats er = evenRe[b] * stepRe[b] - evenIm[b] * stepIm[b];
                evenIm[b] = evenRe[b] * stepIm[b] + evenIm[b] * stepRe[b];
                evenRe[b] = er;
                const Floats orr = oddRe[b] * stepRe[b] - oddIm[b] * stepIm[b];
                oddIm[b] = oddRe[b] * stepIm[b] + oddIm[b] * stepRe[b];
                oddRe[b] = orr;
            }
        };

        int i = from;
        for (; i + floatWidth <= to; i += floatWidth)
        {
            Floats rows[floatWidth];
#pragma GCC unroll 8
            for (int r = 0; r < floatWidth; r += 2)
                samplePair (rows[r], rows[r + 1]);
            xsimd::haddp (rows).store_unaligned (out + i);
        }
        for (; i + 1 < to; i += 2)
        {
            Floats even, odd;
            samplePair (even, odd);
            out[i] = xsimd::hadd (even);
            out[i + 1] = xsimd::hadd (odd);
        }
        if (i < to)
        {
            out[i] = xsimd::hadd (laneSum<FB> (evenIm));
            // The next sample is the odd phasor's; the one after it, the even one two steps on.
            for (int b = 0; b < FB; ++b)
            {
                amp[b] = amp[b] * decay[b];
                const Floats er = evenRe[b] * stepRe[b] - evenIm[b] * stepIm[b];
                const Floats ei = evenRe[b] * stepIm[b] + evenIm[b] * stepRe[b];
                evenRe[b] = oddRe[b];
                evenIm[b] = oddIm[b];
                oddRe[b] = er;
                oddIm[b] = ei;
            }
        }
        storeFloats<FB> (p.amp, amp);
        storeFloats<FB> (k.evenRe, evenRe);
        storeFloats<FB> (k.evenIm, evenIm);
        storeFloats<FB> (k.oddRe, oddRe);
        storeFloats<FB> (k.oddIm, oddIm);

        const Doubles steps ((double) (to - from));
        for (int b = 0; b < doubleBatches; ++b)
        {
            const Doubles next = Doubles::load_aligned (p.phase + b * doubleWidth)
                                 + steps * Doubles::load_aligned (p.freq + b * doubleWidth);
            (next - xsimd::floor (next)).store_aligned (p.phase + b * doubleWidth);
        }
    }

    /** Samples [from, to) of the partials from the voice's phasors, which carry on from the last
        chunk. They are seeded from the double phase where the glide ends (from > 0) and then
        every phasorRun samples of the voice's life, wherever its chunks begin and end, so that
        the host's block size does not move the samples. */
    template <int DB>
    void partialsFromPhasors (PartialLanes& p, VoiceKernelState& k, int from, int to, float* out) noexcept
    {
        if (from > 0)
            k.phasorSamplesLeft = 0;
        while (from < to)
        {
            if (k.phasorSamplesLeft <= 0)
                seedPhasors<DB> (p, k);
            const int end = minInt (to, from + k.phasorSamplesLeft);
            runPhasors<DB> (p, k, from, end, out);
            k.phasorSamplesLeft -= end - from;
            from = end;
        }
    }

    /** The partials over [from, to): while the pitch glides (glideEnd) from the phase, then from
        phasors, with as many vectors as the audible partials need. */
    template <int DB, typename GlideFactor>
    void renderPartialsWith (PartialLanes& p, VoiceKernelState& k, int glideEnd, int to, float* out,
                             GlideFactor&& glideFactor) noexcept
    {
        partialsFromPhase<DB> (p, 0, glideEnd, out, glideFactor);
        partialsFromPhasors<DB> (p, k, glideEnd, to, out);
    }

    template <typename GlideFactor>
    void renderPartials (PartialLanes& p, VoiceKernelState& k, int glideEnd, int to, float* out,
                         GlideFactor&& glideFactor) noexcept
    {
        switch (p.doubleVectors())
        {
            case 1: renderPartialsWith<1> (p, k, glideEnd, to, out, glideFactor); break;
            case 2: renderPartialsWith<2> (p, k, glideEnd, to, out, glideFactor); break;
            case 3: renderPartialsWith<3 < doubleBatches ? 3 : doubleBatches> (p, k, glideEnd, to, out, glideFactor); break;
            default: renderPartialsWith<doubleBatches> (p, k, glideEnd, to, out, glideFactor); break;
        }
    }

    /** Adds the band-passed noise burst and the low noise to mix over count samples, drawing
        as the one-sample rendering draws. Returns the first steps after which each is silent. */
    struct NoiseEnds
    {
        int burst;
        int low;
    };

    /** One noise source of a voice in registers: filtered white noise under a decaying envelope. */
    struct NoiseRun
    {
        SvfState filter;
        float envelope, level, decay;
        bool on;
        int silentAfter; // the step after which the envelope is silent; the chunk length if none

        NoiseRun (const SvfState& f, float e, float l, float d, bool enabled, int count) noexcept
            : filter (f), envelope (e), level (l), decay (d), on (enabled && e > silence), silentAfter (on ? count : 0)
        {
        }

        /** The band-passed burst (lowPass false, twice the level) or the low noise (three times). */
        template <bool lowPass>
        float step (NoiseSource& random, int i) noexcept
        {
            const SvfOutput y = filterTick (filter, random.white());
            const float out = (lowPass ? y.lowPass * 3.0f : y.bandPass * 2.0f) * level * envelope;
            envelope *= decay;
            if (! (envelope > silence))
            {
                on = false;
                silentAfter = i;
            }
            return out;
        }
    };

    using WaitingVoice = VoiceKernelScratch::WaitingVoice;
    using LowNoiseLane = VoiceKernelScratch::LowNoiseLane;
    constexpr int groupLanes = VoiceKernelScratch::lanes;
    static_assert (groupLanes == lanes);

    /** The generators of the eight lanes, stepped together. */
    struct GeneratorLanes
    {
#if SIMD_AVX2
        static constexpr int perVector = 4;
        using Ints = __m256i;
        static Ints load (const uint64_t* p) noexcept { return _mm256_load_si256 ((const __m256i*) p); }
        static Ints broadcast (uint64_t x) noexcept { return _mm256_set1_epi64x ((long long) x); }
        static Ints add (Ints a, Ints b) noexcept { return _mm256_add_epi64 (a, b); }
        static Ints multiplyLow (Ints a, Ints b) noexcept { return _mm256_mul_epu32 (a, b); }
        static Ints high (Ints a) noexcept { return _mm256_srli_epi64 (a, 32); }
        static Ints toHigh (Ints a) noexcept { return _mm256_slli_epi64 (a, 32); }
        static Ints topBits (Ints a) noexcept { return _mm256_srli_epi64 (a, 16); }
        static Ints both (Ints a, Ints b) noexcept { return _mm256_and_si256 (a, b); }
        static Ints either (Ints a, Ints b) noexcept { return _mm256_or_si256 (a, b); }
        static __m128 toFloats (Ints bits) noexcept
        {
            const __m256d exact = _mm256_sub_pd (_mm256_castsi256_pd (either (bits, broadcast (0x4330000000000000ULL))),
                                                 _mm256_set1_pd (4503599627370496.0));
            return _mm256_cvtpd_ps (exact);
        }
#else
        static constexpr int perVector = 2;
        using Ints = __m128i;
        static Ints load (const uint64_t* p) noexcept { return _mm_load_si128 ((const __m128i*) p); }
        static Ints broadcast (uint64_t x) noexcept { return _mm_set1_epi64x ((long long) x); }
        static Ints add (Ints a, Ints b) noexcept { return _mm_add_epi64 (a, b); }
        static Ints multiplyLow (Ints a, Ints b) noexcept { return _mm_mul_epu32 (a, b); }
        static Ints high (Ints a) noexcept { return _mm_srli_epi64 (a, 32); }
        static Ints toHigh (Ints a) noexcept { return _mm_slli_epi64 (a, 32); }
        static Ints topBits (Ints a) noexcept { return _mm_srli_epi64 (a, 16); }
        static Ints both (Ints a, Ints b) noexcept { return _mm_and_si128 (a, b); }
        static Ints either (Ints a, Ints b) noexcept { return _mm_or_si128 (a, b); }
        static __m128 toFloats (Ints bits) noexcept
        {
            const __m128d exact = _mm_sub_pd (_mm_castsi128_pd (either (bits, broadcast (0x4330000000000000ULL))),
                                              _mm_set1_pd (4503599627370496.0));
            return _mm_cvtpd_ps (exact); // two floats, in the low half
        }
#endif
        static constexpr int vectors = groupLanes / perVector;

        Ints seeds[vectors];

        explicit GeneratorLanes (const uint64_t* start) noexcept
        {
            for (int h = 0; h < vectors; ++h)
                seeds[h] = load (start + h * perVector);
        }

        /** One step of every lane: the 48-bit product from 32-bit halves (the seed's high half
            has 16 bits, the multiplier's 3). */
        void step() noexcept
        {
            const Ints multiplierLow = broadcast (lcgMultiplier & 0xffffffffULL), multiplierHigh = broadcast (lcgMultiplier >> 32);
            const Ints increment = broadcast (lcgIncrement), mask = broadcast (lcgMask);
            for (int h = 0; h < vectors; ++h)
            {
                const Ints low = multiplyLow (seeds[h], multiplierLow);
                const Ints cross = add (multiplyLow (high (seeds[h]), multiplierLow), multiplyLow (seeds[h], multiplierHigh));
                seeds[h] = both (add (add (low, toHigh (cross)), increment), mask);
            }
        }

        /** Every lane's nextFloat(), as juce::Random maps the seed's top 32 bits below 1. */
        void units (Floats* out) const noexcept
        {
#if SIMD_AVX2
            out[0] = _mm256_insertf128_ps (_mm256_castps128_ps256 (toFloats (topBits (seeds[0]))), toFloats (topBits (seeds[1])), 1);
#else
            for (int b = 0; b < floatBatches; ++b)
                out[b] = _mm_movelh_ps (toFloats (topBits (seeds[2 * b])), toFloats (topBits (seeds[2 * b + 1])));
#endif
            const Floats scale (1.0f / 4294967296.0f), one (1.0f), belowOne (1.0f - 1.1920928955078125e-7f);
            for (int b = 0; b < floatBatches; ++b)
            {
                const Floats r = out[b] * scale;
                out[b] = xsimd::select (r == one, belowOne, r);
            }
        }
    };

    /** The rows of floatWidth samples from row on, turned into a column of floatWidth samples
        per lane. */
    inline void rowsToColumns (const float (*row)[groupLanes], Floats* columns) noexcept
    {
        for (int first = 0; first < groupLanes; first += floatWidth) // a square of floatWidth lanes at a time
        {
            Floats square[floatWidth];
            for (int k = 0; k < floatWidth; ++k)
                square[k] = Floats::load_aligned (row[k] + first);
            transpose (square);
            for (int k = 0; k < floatWidth; ++k)
                columns[first + k] = square[k];
        }
    }

    /** Adds each used lane's low noise from the scratch's rows [first, last) into its voice's
        mix. A lane's rows outside its own samples hold zeros, and adding zero leaves a mix as
        it is, so whole blocks of rows go in as columns; the rest sample by sample. */
    void addLaneRows (VoiceKernelScratch& s, int used, int first, int last) noexcept
    {
        int i = first;
        for (; i + floatWidth <= last; i += floatWidth)
        {
            Floats columns[groupLanes];
            rowsToColumns (s.lowRows + i, columns);
            for (int k = 0; k < used; ++k)
            {
                float* mix = s.waiting[k].mix + i;
                (Floats::load_unaligned (mix) + columns[k]).store_unaligned (mix);
            }
        }
        for (int k = 0; k < used; ++k)
        {
            float* mix = s.waiting[k].mix;
            for (int j = maxInt (i, s.lane[k].from); j < s.lane[k].end; ++j)
                mix[j] = mix[j] + s.lowRows[j][k];
        }
    }

    /** The waiting voices' low noise, a voice in each lane: the lanes' draws, filters and
        envelopes step exactly as the one-sample rendering steps them, each lane on its own
        samples; the outputs go to the scratch's rows, the filters and envelopes back to the
        voices. */
    /** One waiting voice's low noise on its own, stepped as the lanes step it (so with the same
        results): for a few voices, cheaper than eight lanes. */
    void runLowNoiseAlone (VoiceKernelScratch& s, int k) noexcept
    {
        const LowNoiseLane& lane = s.lane[k];
        Voice& v = *s.waiting[k].voice;
        float* mix = s.waiting[k].mix;
        NoiseSource random { lane.seed };
        SvfState f = v.thumpFilter;
        f.ic1 = lane.ic1;
        f.ic2 = lane.ic2;
        float envelope = lane.envelope;
        for (int i = lane.from; i < lane.end; ++i)
        {
            const float out = filterTick (f, random.white()).lowPass * 3.0f * lane.level * envelope;
            envelope *= lane.decay;
            mix[i] = mix[i] + out;
        }
        v.thumpFilter.ic1 = f.ic1;
        v.thumpFilter.ic2 = f.ic2;
        v.thumpEnvelope = envelope;
    }

    // Below this many waiting voices, each runs alone: eight lanes cost about as much as two
    // voices alone with AVX2, as three with SSE2.
    constexpr int fewestForLanes = SIMD_AVX2 ? 3 : 4;

    void runLowNoiseLanes (VoiceKernelScratch& s) noexcept
    {
        const int used = s.waitingCount;
        if (used < fewestForLanes)
        {
            for (int k = 0; k < used; ++k)
                runLowNoiseAlone (s, k);
            return;
        }
        int first = maxChunk, last = 0;
        for (int k = 0; k < used; ++k)
        {
            first = minInt (first, s.lane[k].from);
            last = maxInt (last, s.lane[k].end);
        }

        alignas (32) uint64_t seeds[groupLanes] {};
        alignas (32) float ic1[groupLanes] {}, ic2[groupLanes] {}, a1[groupLanes] {}, a2[groupLanes] {}, a3[groupLanes] {};
        alignas (32) float envelope[groupLanes] {}, decay[groupLanes] {}, level[groupLanes] {};
        alignas (32) float from[groupLanes] {}, end[groupLanes] {};
        for (int k = 0; k < used; ++k)
        {
            const LowNoiseLane& lane = s.lane[k];
            // Stepped once on every sample from first on, the lane reaches its first draw at from.
            seeds[k] = backwardJumps[(size_t) (lane.from - first)].apply (lane.seed);
            ic1[k] = lane.ic1;
            ic2[k] = lane.ic2;
            a1[k] = lane.a1;
            a2[k] = lane.a2;
            a3[k] = lane.a3;
            envelope[k] = lane.envelope;
            decay[k] = lane.decay;
            level[k] = lane.level;
            from[k] = (float) lane.from;
            end[k] = (float) lane.end;
        }

        GeneratorLanes generator (seeds);
        Floats s1[floatBatches], s2[floatBatches], c1[floatBatches], c2[floatBatches], c3[floatBatches];
        Floats env[floatBatches], dec[floatBatches], lev[floatBatches], start[floatBatches], stop[floatBatches];
        loadFloats<floatBatches> (s1, ic1);
        loadFloats<floatBatches> (s2, ic2);
        loadFloats<floatBatches> (c1, a1);
        loadFloats<floatBatches> (c2, a2);
        loadFloats<floatBatches> (c3, a3);
        loadFloats<floatBatches> (env, envelope);
        loadFloats<floatBatches> (dec, decay);
        loadFloats<floatBatches> (lev, level);
        loadFloats<floatBatches> (start, from);
        loadFloats<floatBatches> (stop, end);
        const Floats two (2.0f), one (1.0f), three (3.0f), zero (0.0f);

        for (int i = first; i < last; ++i)
        {
            generator.step();
            Floats r[floatBatches];
            generator.units (r);
            const Floats position ((float) i);
            for (int b = 0; b < floatBatches; ++b)
            {
                const auto on = (position >= start[b]) & (position < stop[b]);
                const Floats x = two * r[b] - one;
                const Floats d = x - s2[b];
                const Floats bp = c1[b] * s1[b] + c2[b] * d;
                const Floats lp = s2[b] + c2[b] * s1[b] + c3[b] * d;
                const Floats out = lp * three * lev[b] * env[b];
                s1[b] = xsimd::select (on, two * bp - s1[b], s1[b]);
                s2[b] = xsimd::select (on, two * lp - s2[b], s2[b]);
                env[b] = xsimd::select (on, env[b] * dec[b], env[b]);
                xsimd::select (on, out, zero).store_aligned (s.lowRows[i] + b * floatWidth);
            }
        }

        storeFloats<floatBatches> (ic1, s1);
        storeFloats<floatBatches> (ic2, s2);
        storeFloats<floatBatches> (envelope, env);
        for (int k = 0; k < used; ++k)
        {
            Voice& v = *s.waiting[k].voice;
            v.thumpFilter.ic1 = ic1[k];
            v.thumpFilter.ic2 = ic2[k];
            v.thumpEnvelope = envelope[k];
        }
        addLaneRows (s, used, first, last);
    }

    /** Adds the stick noise (and the low noise beside it while the stick noise lasts) to mix,
        drawing as the one-sample rendering draws. The low noise that runs on after it is handed
        to lane, and the generator jumps over its draws. */
    /** Hands the low noise from sample from of count on to lane, the filter and envelope as they
        are there, and jumps the generator over its draws. Returns the step after which it is
        silent (count if none is). */
    int handOnLowNoise (Voice& v, const SvfState& filter, float envelope, int from, int count, NoiseSource& random,
                        LowNoiseLane& lane) noexcept
    {
        const int remaining = count - from;
        const int silentStep = firstSilentStep (envelope, v.thumpDecay, remaining, v.kernel.lowNoisePower);
        const int draws = silentStep < remaining ? silentStep + 1 : remaining;
        lane = { random.seed, from, from + draws, filter.ic1, filter.ic2, filter.a1, filter.a2,
                 filter.a3, envelope, v.thumpDecay, v.thumpLevel };
        random.seed = forwardJumps[(size_t) draws].apply (random.seed);
        return silentStep < remaining ? from + silentStep : count;
    }

    [[gnu::always_inline]] inline NoiseEnds addNoise (Voice& v, bool lowNoiseOn, int count, float* mix, NoiseSource& random, LowNoiseLane& lane,
                        bool& handedOn) noexcept
    {
        if (! (v.noiseEnvelope > silence))
        {
            // The stick noise is over (most chunks): the low noise, while it sounds, runs on from
            // the chunk's start.
            handedOn = lowNoiseOn && v.thumpEnvelope > silence;
            if (! handedOn)
                return { 0, 0 };
            return { 0, handOnLowNoise (v, v.thumpFilter, v.thumpEnvelope, 0, count, random, lane) };
        }
        NoiseRun burst (v.noiseFilter, v.noiseEnvelope, v.noiseLevel, v.noiseDecay, true, count);
        NoiseRun low (v.thumpFilter, v.thumpEnvelope, v.thumpLevel, v.thumpDecay, lowNoiseOn, count);
        if (! burst.on && ! low.on)
            return { burst.silentAfter, low.silentAfter };

        int i = 0;
        for (; i < count && burst.on; ++i)
        {
            const float b = burst.step<false> (random, i);
            const float l = low.on ? low.step<true> (random, i) : 0.0f;
            mix[i] = mix[i] + b + l;
        }
        v.noiseEnvelope = burst.envelope;
        v.noiseFilter = burst.filter;
        v.thumpEnvelope = low.envelope;
        v.thumpFilter = low.filter;
        handedOn = low.on && i < count;
        if (handedOn)
            low.silentAfter = handOnLowNoise (v, low.filter, low.envelope, i, count, random, lane);
        return { burst.silentAfter, low.silentAfter };
    }

    /** How far the voice may render in this chunk before its release ends it, with the release
        envelope before each sample in envelope when it is moving at all. Leaves the voice's
        envelope where it is after those samples. */
    struct ReleaseRun
    {
        int samples;
        bool ends;
        bool moving;
    };

    [[gnu::always_inline]] inline ReleaseRun runRelease (Voice& v, int count, float* envelope) noexcept
    {
        if (v.releaseCoef == 1.0f)
            return { count, false, false };
        float e = v.releaseEnvelope;
        for (int i = 0; i < count; ++i)
        {
            envelope[i] = e;
            e *= v.releaseCoef;
            if (! (e > silence))
            {
                v.releaseEnvelope = e;
                return { i + 1, true, true };
            }
        }
        v.releaseEnvelope = e;
        return { count, false, true };
    }

    // tanh as a rational function: x P(x^2) / Q(x^2) for |x| up to where it rounds to 1 in float;
    // within 4.2e-7 of tanh, the same steps on a vector and on one sample.
    inline float clampedForTanh (float x) noexcept
    {
        constexpr float limit = 7.90531110763549805f;
        const float above = x > -limit ? x : -limit;
        return above < limit ? above : limit;
    }

    inline Floats clampedForTanh (Floats x) noexcept
    {
        const Floats limit (7.90531110763549805f);
        return xsimd::min (xsimd::max (x, -limit), limit);
    }

    template <typename T>
    inline T tanhOf (T input) noexcept
    {
        const T x = clampedForTanh (input);
        const T x2 = x * x;
        T p (-2.76076847742355e-16f);
        p = p * x2 + T (2.00018790482477e-13f);
        p = p * x2 + T (-8.60467152213735e-11f);
        p = p * x2 + T (5.12229709037114e-08f);
        p = p * x2 + T (1.48572235717979e-05f);
        p = p * x2 + T (6.37261928875436e-04f);
        p = p * x2 + T (4.89352455891786e-03f);
        T q (1.19825839466702e-06f);
        q = q * x2 + T (1.18534705686654e-04f);
        q = q * x2 + T (2.26843463243900e-03f);
        q = q * x2 + T (4.89352518554385e-03f);
        return x * p / q;
    }

    /** y = tanh (drive x mix); left += y x amp x panLeft and the same on the right, where amp is
        the voice gain times the release envelope. */
    void addSaturated (const Voice& v, const float* mix, float drive, const float* release, bool releaseMoving,
                       float* left, float* right, int count) noexcept
    {
        const float gain = v.gain * v.releaseEnvelope; // when it is not moving
        const Floats panLeft (v.panLeft), panRight (v.panRight), k (drive);
        int i = 0;
        for (; i + floatWidth <= count; i += floatWidth)
        {
            const Floats y = tanhOf (k * Floats::load_unaligned (mix + i));
            const Floats amp = releaseMoving ? Floats (v.gain) * Floats::load_unaligned (release + i) : Floats (gain);
            const Floats out = y * amp;
            (Floats::load_unaligned (left + i) + out * panLeft).store_unaligned (left + i);
            (Floats::load_unaligned (right + i) + out * panRight).store_unaligned (right + i);
        }
        for (; i < count; ++i)
        {
            const float y = tanhOf (drive * mix[i]);
            const float amp = releaseMoving ? v.gain * release[i] : gain;
            left[i] += y * amp * v.panLeft;
            right[i] += y * amp * v.panRight;
        }
    }

    /** Where a voice plays in a chunk: after its start delay (which this consumes), for as many
        samples as its release lets it. Moves left and right to the first sample it plays. */
    struct ChunkStart
    {
        int count = 0; // 0: the voice only waits in this chunk
        ReleaseRun release {};
    };

    [[gnu::always_inline]] inline ChunkStart startChunk (Voice& v, int n, float*& left, float*& right, float* releaseEnvelope) noexcept
    {
        const int skip = minInt (v.delaySamples, n);
        v.delaySamples -= skip;
        if (n - skip <= 0)
            return {};
        left += skip;
        right += skip;
        const ReleaseRun release = runRelease (v, n - skip, releaseEnvelope);
        return { release.samples, release };
    }

    /** The samples a voice sounds in a chunk of count whose model ends at modelEnd (count or
        more: not in this chunk). */
    inline int renderedSamples (int modelEnd, int count) noexcept { return modelEnd < count ? modelEnd + 1 : count; }

    /** Counts the sounded samples into the voice's age; it ends when its model ended within the
        chunk or its release did. */
    void endChunk (Voice& v, int modelEnd, const ChunkStart& start) noexcept
    {
        v.age += renderedSamples (modelEnd, start.count);
        if (modelEnd < start.count || start.release.ends)
            v.active = false;
    }

    /** Keeps what a voice has rendered of its chunk in a waiting slot of the scratch; the voice
        finishes (finishVoice) at once, or, when its low noise runs on, once its lane has run. */
    void keepStart (WaitingVoice& w, Voice& v, float* left, float* right, const ChunkStart& start, bool impact,
                    bool lowNoiseOn, int partsEnd, const NoiseEnds& ends) noexcept
    {
        w.voice = &v;
        w.left = left;
        w.right = right;
        w.count = start.count;
        w.releaseSamples = start.release.samples;
        w.releaseEnds = start.release.ends;
        w.releaseMoving = start.release.moving;
        w.impact = impact;
        w.lowNoiseOn = lowNoiseOn;
        w.partsEnd = partsEnd;
        w.burstEnd = ends.burst;
        w.lowEnd = ends.low;
    }

    /** The impact's output: tanh of the mix, with the metal to the sides. */
    void addImpactOutput (const Voice& v, WaitingVoice& w, int rendered) noexcept
    {
        float* mix = w.mix;
        const float* metal = w.metal;
        const float* release = w.release;
        float* left = w.left;
        float* right = w.right;
        const float gain = v.gain * v.releaseEnvelope;
        for (int i = 0; i < rendered; ++i)
            mix[i] *= 1.3f;
        int i = 0;
        for (; i + floatWidth <= rendered; i += floatWidth)
        {
            const Floats m = tanhOf (Floats::load_aligned (mix + i));
            const Floats side = Floats (0.3f) * Floats::load_aligned (metal + i);
            const Floats amp = w.releaseMoving ? Floats (v.gain) * Floats::load_aligned (release + i) : Floats (gain);
            (Floats::load_unaligned (left + i) + (m + side) * amp * Floats (v.panLeft)).store_unaligned (left + i);
            (Floats::load_unaligned (right + i) + (m - side) * amp * Floats (v.panRight)).store_unaligned (right + i);
        }
        for (; i < rendered; ++i)
        {
            const float m = tanhOf (mix[i]);
            const float amp = w.releaseMoving ? v.gain * release[i] : gain;
            left[i] += (m + 0.3f * metal[i]) * amp * v.panLeft;
            right[i] += (m - 0.3f * metal[i]) * amp * v.panRight;
        }
    }

    /** The rest of a voice's chunk once its mix is whole: where the model ends, the output stage,
        the voice's age and end. */
    void finishVoice (WaitingVoice& w) noexcept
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
            for (int k = 0; k < scratch.waitingCount; ++k)
                finishVoice (scratch.waiting[k]);
            scratch.waitingCount = 0;
        }
    };

    // ---- membrane and woodClick ----------------------------------------------------------

    /** The first of the chunk's count samples at which the glide is over (the first i with
        (float) (age + i) >= glideSamples), without trying each: ages below 2^24 convert
        exactly, so it is the glide's length rounded up, less the age. */
    int glideSamplesIn (const Voice& v, int count) noexcept
    {
        if (! (v.glideSemitones > 0.0f) || ! ((float) v.age < v.glideSamples))
            return 0;
        if (v.age < (1 << 24) - maxChunk)
        {
            const double left = std::ceil ((double) v.glideSamples) - (double) v.age;
            return left < (double) count ? (int) left : count;
        }
        int end = 0;
        while (end < count && (float) (v.age + end) < v.glideSamples)
            ++end;
        return end;
    }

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
        renderPartials (partials, v.kernel, glideEnd, count, mix, [&glide] (int i) { return glide[i]; });
        partials.storeInto (v);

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
        renderPartials (partials, v.kernel, 0, count, metal, [] (int) { return 1.0f; });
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
