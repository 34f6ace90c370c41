// The noise stages of the voice kernels: the stick noise with the low noise beside it, and the
// low noise that runs on, eight voices in lanes.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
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

    /** The waiting voices' low noise, a voice in each lane: the lanes' draws, filters and
        envelopes step exactly as the one-sample rendering steps them, each lane on its own
        samples; the outputs go to the scratch's rows, the filters and envelopes back to the
        voices. */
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
        // The samples where a lane starts or stops: between two of them each lane is on or off
        // throughout.
        int cuts[2 * groupLanes + 2];
        int cutCount = 0;
        const auto addCut = [&cuts, &cutCount] (int at) noexcept {
            int c = cutCount;
            for (; c > 0 && cuts[c - 1] > at; --c)
                ;
            if (c > 0 && cuts[c - 1] == at)
                return;
            for (int m = cutCount++; m > c; --m)
                cuts[m] = cuts[m - 1];
            cuts[c] = at;
        };
        bool uniform = true; // every lane draws from first to last (most groups)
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
            uniform = uniform && lane.from == first && lane.end == last;
        }

        GeneratorLanes generator (seeds);
        Floats s1[floatBatches], s2[floatBatches], env[floatBatches];
        loadFloats<floatBatches> (s1, ic1);
        loadFloats<floatBatches> (s2, ic2);
        loadFloats<floatBatches> (env, envelope);
        const Floats two (2.0f), one (1.0f), three (3.0f);

        // Samples [begin, stop) of every lane. A lane off there (before its first draw or after
        // its last) draws, filters and decays all the same, on a state nobody reads: its own is
        // put back where it starts and kept where it stops, and its rows get zeros.
        const auto run = [&]<bool allOn> (int begin, int stop, const Floats* on) noexcept {
            for (int i = begin; i < stop; ++i)
            {
                generator.step();
                Floats r[floatBatches];
                generator.units (r);
                for (int b = 0; b < floatBatches; ++b)
                {
                    const Floats c1 = Floats::load_aligned (a1 + b * floatWidth);
                    const Floats c2 = Floats::load_aligned (a2 + b * floatWidth);
                    const Floats c3 = Floats::load_aligned (a3 + b * floatWidth);
                    const Floats x = two * r[b] - one;
                    const Floats d = x - s2[b];
                    const Floats bp = c1 * s1[b] + c2 * d;
                    const Floats lp = s2[b] + c2 * s1[b] + c3 * d;
                    const Floats out = lp * three * Floats::load_aligned (level + b * floatWidth) * env[b];
                    s1[b] = two * bp - s1[b];
                    s2[b] = two * lp - s2[b];
                    env[b] = env[b] * Floats::load_aligned (decay + b * floatWidth);
                    if constexpr (allOn)
                        out.store_aligned (s.lowRows[i] + b * floatWidth);
                    else
                        (out & on[b]).store_aligned (s.lowRows[i] + b * floatWidth);
                }
            }
        };

        if (uniform)
        {
            run.template operator()<true> (first, last, nullptr);
            storeFloats<floatBatches> (ic1, s1);
            storeFloats<floatBatches> (ic2, s2);
            storeFloats<floatBatches> (envelope, env);
        }
        else
        {
            addCut (first);
            addCut (last);
            for (int k = 0; k < used; ++k)
            {
                addCut (s.lane[k].from);
                addCut (s.lane[k].end);
            }
        }
        for (int c = 0; c < cutCount; ++c)
        {
            const int at = cuts[c];
            // The lanes that start or stop here.
            alignas (32) float held1[groupLanes], held2[groupLanes], heldEnvelope[groupLanes];
            storeFloats<floatBatches> (held1, s1);
            storeFloats<floatBatches> (held2, s2);
            storeFloats<floatBatches> (heldEnvelope, env);
            alignas (32) int32_t onBits[groupLanes];
            bool allOn = true;
            for (int k = 0; k < groupLanes; ++k)
            {
                const bool lane = k < used;
                if (lane && s.lane[k].from == at)
                {
                    held1[k] = s.lane[k].ic1;
                    held2[k] = s.lane[k].ic2;
                    heldEnvelope[k] = s.lane[k].envelope;
                }
                if (lane && s.lane[k].end == at)
                {
                    ic1[k] = held1[k];
                    ic2[k] = held2[k];
                    envelope[k] = heldEnvelope[k];
                }
                const bool on = ! lane || (s.lane[k].from <= at && at < s.lane[k].end);
                onBits[k] = on ? -1 : 0;
                allOn = allOn && on;
            }
            if (c + 1 == cutCount)
                break;
            loadFloats<floatBatches> (s1, held1);
            loadFloats<floatBatches> (s2, held2);
            loadFloats<floatBatches> (env, heldEnvelope);
            Floats on[floatBatches];
            for (int b = 0; b < floatBatches; ++b)
#if SIMD_AVX2
                on[b] = _mm256_castsi256_ps (_mm256_load_si256 ((const __m256i*) (onBits + b * floatWidth)));
#else
                on[b] = _mm_castsi128_ps (_mm_load_si128 ((const __m128i*) (onBits + b * floatWidth)));
#endif
            if (allOn)
                run.template operator()<true> (at, cuts[c + 1], on);
            else
                run.template operator()<false> (at, cuts[c + 1], on);
        }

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
}
}

} // namespace odachron
