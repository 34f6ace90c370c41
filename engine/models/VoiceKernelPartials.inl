// The tonal partials of the voice kernels, sample by sample: from the phase while the pitch
// glides, from the phasors after it.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    /** sin (2 pi x) for x in [-0.5, 0.5]: |x| folded into a quarter turn, 1/4 - |1/4 - |x||
        (the sine is the same there; near 0 the fold costs the last bits of a small x), then an
        odd polynomial of degree 9 fitted to the sine on the quarter turn, within 1.9e-7 in
        float, and x's sign. No selects: cheaper than a general sine, which must reduce any
        argument. */
    inline Floats sinOfCentredTurns (Floats x) noexcept
    {
        const Floats signBit (-0.0f), quarter (0.25f);
        const Floats folded = quarter - xsimd::abs (xsimd::abs (x) - quarter);
        const Floats f2 = folded * folded;
        Floats p (3.968270493e+01f);
        p = p * f2 + Floats (-7.657188416e+01f);
        p = p * f2 + Floats (8.160215759e+01f);
        p = p * f2 + Floats (-4.134167862e+01f);
        p = p * f2 + Floats (6.283185482e+00f);
        return (folded * p) ^ (x & signBit);
    }

    /** x less its whole part, for 0 <= x < 2^51. */
    inline Doubles fractionOf (Doubles x) noexcept
    {
#if SIMD_AVX2
        return x - xsimd::floor (x);
#else
        // Without SSE4.1's rounding: less the nearest whole number, then up by one where that
        // was above x.
        const Doubles shift (6755399441055744.0); // 1.5 x 2^52: the sum keeps no fraction
        const Doubles nearest = x - ((x + shift) - shift);
        return nearest + Doubles (_mm_and_pd (nearest < Doubles (0.0), Doubles (1.0)));
#endif
    }

    /** 0, 1, 2 ... in the lanes. */
    inline Floats laneIndices() noexcept
    {
#if SIMD_AVX2
        return _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
#else
        return _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f);
#endif
    }

    /** x less the nearest whole number (halves to even), for 0 <= x < 2^22. */
    inline Floats lessNearestWhole (Floats x) noexcept
    {
#if SIMD_AVX2
        return x - Floats (_mm256_round_ps (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
#else
        const Floats shift (12582912.0f); // 1.5 x 2^23: the sum keeps no fraction
        return x - ((x + shift) - shift);
#endif
    }

    // The glide runs eight samples at a time: one vector with AVX2, two with SSE2.
    constexpr int glideBlock = 8;
    constexpr int glideVectors = glideBlock / floatWidth;

    /** The sums of the block's factors before each sample (0 before the first): within each
        four, then the fours' totals carried on; the same steps on both instruction sets. */
    inline void sumsBefore (const Floats* m, Floats* sums) noexcept
    {
#if SIMD_AVX2
        const __m256 x = m[0];
        __m256 s = _mm256_add_ps (x, _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (x), 4)));
        s = _mm256_add_ps (s, _mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (s), 8)));
        const __m256 lowTotal = _mm256_permute_ps (_mm256_permute2f128_ps (s, s, 0x08), 0xff);
        sums[0] = Floats (_mm256_add_ps (s, lowTotal)) - m[0];
#else
        __m128 total = _mm_setzero_ps();
        for (int v = 0; v < glideVectors; ++v)
        {
            const __m128 x = m[v];
            __m128 s = _mm_add_ps (x, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (x), 4)));
            s = _mm_add_ps (s, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (s), 8)));
            if (v > 0)
                s = _mm_add_ps (s, total);
            total = _mm_shuffle_ps (s, s, 0xff);
            sums[v] = Floats (s) - m[v];
        }
#endif
    }

    /** The block's factors summed in double, in the same order on both instruction sets. */
    inline double sumInDouble (const Floats* m) noexcept
    {
#if SIMD_AVX2
        const __m256d both = _mm256_add_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (m[0])),
                                            _mm256_cvtps_pd (_mm256_extractf128_ps (m[0], 1)));
        const __m128d half = _mm_add_pd (_mm256_castpd256_pd128 (both), _mm256_extractf128_pd (both, 1));
#else
        const __m128d low = _mm_add_pd (_mm_cvtps_pd (m[0]), _mm_cvtps_pd (m[1]));
        const __m128d high = _mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (m[0], m[0])), _mm_cvtps_pd (_mm_movehl_ps (m[1], m[1])));
        const __m128d half = _mm_add_pd (low, high);
#endif
        return _mm_cvtsd_f64 (_mm_add_sd (half, _mm_unpackhi_pd (half, half)));
    }

    /** Samples [from, to) of the partials at frequency factor m(i) per sample, with the sine taken
        of the phase itself, as while the pitch glides. factors holds m from sample 0 on, readable
        in whole vectors up to the vector that holds sample to - 1.

        The samples run eight at a time, a sample in each lane, one partial after another: a
        partial's phase at sample r of the eight is its double phase at their start, as a float,
        plus its frequency times the sum of the factors before r; the sums stay below 8 x 1.5, so
        the float phase stays within a few turns of the start. The double phases then step over
        the eight at once, by the factors' sum in double. The amplitudes step exactly as the
        one-sample rendering steps them, for the voice's end; within the eight each partial's
        decays by its powers. */
    template <int DB>
    void partialsFromPhase (PartialLanes& p, int from, int to, float* out, const float* factors) noexcept
    {
        constexpr int FB = floatVectorsFor (DB);
        if (to <= from)
            return;
        Floats amp[floatBatches], decay[floatBatches];
        loadFloats<FB> (amp, p.amp);
        loadFloats<FB> (decay, p.decay);
        Doubles phase[doubleBatches], freq[doubleBatches];
        for (int b = 0; b < DB; ++b)
        {
            phase[b] = Doubles::load_aligned (p.phase + b * doubleWidth);
            freq[b] = Doubles::load_aligned (p.freq + b * doubleWidth);
        }

        // The partials that sound, with each one's frequency and decay over 0 .. 7 samples.
        int sounding[lanes];
        int count = 0;
        alignas (32) float decayPowers[lanes][glideBlock];
        alignas (32) float frequency[lanes][floatWidth];
        for (int j = 0; j < p.audible; ++j)
        {
            if (p.gain[j] == 0.0f)
                continue;
            float power = 1.0f;
            for (int r = 0; r < glideBlock; ++r)
            {
                decayPowers[count][r] = power;
                power *= p.decay[j];
            }
            for (int r = 0; r < floatWidth; ++r)
                frequency[count][r] = (float) p.freq[j];
            sounding[count++] = j;
        }

        for (int i = from; i < to; i += glideBlock)
        {
            const int samples = minInt (glideBlock, to - i);
            Floats m[glideVectors];
            for (int v = 0; v < glideVectors; ++v)
            {
                m[v] = Floats::load_unaligned (factors + i + v * floatWidth);
                if (samples < glideBlock) // the lanes past to add nothing
                    m[v] = xsimd::select (laneIndices() + Floats ((float) (v * floatWidth)) < Floats ((float) samples), m[v],
                                          Floats (0.0f));
            }
            Floats offset[glideVectors];
            sumsBefore (m, offset);

            // Each partial's phase and gain times amplitude at the block's first sample.
            alignas (32) float start[lanes], level[lanes];
            Floats values[floatBatches];
            toFloats<DB> (values, phase);
            storeFloats<FB> (start, values);
            for (int b = 0; b < FB; ++b)
                (Floats::load_aligned (p.gain + b * floatWidth) * amp[b]).store_aligned (level + b * floatWidth);

            Floats sum[glideVectors];
            for (int v = 0; v < glideVectors; ++v)
                sum[v] = Floats (0.0f);
            for (int k = 0; k < count; ++k)
            {
                const int j = sounding[k];
                const Floats phaseAtStart (start[j]), levelAtStart (level[j]), f = Floats::load_aligned (frequency[k]);
                for (int v = 0; v < glideVectors; ++v)
                {
                    const Floats sine = sinOfCentredTurns (lessNearestWhole (phaseAtStart + f * offset[v]));
                    sum[v] += sine * (levelAtStart * Floats::load_aligned (decayPowers[k] + v * floatWidth));
                }
            }
            if (samples == glideBlock)
                for (int v = 0; v < glideVectors; ++v)
                    sum[v].store_unaligned (out + i + v * floatWidth);
            else
            {
                alignas (32) float rest[glideBlock];
                for (int v = 0; v < glideVectors; ++v)
                    sum[v].store_aligned (rest + v * floatWidth);
                for (int r = 0; r < samples; ++r)
                    out[i + r] = rest[r];
            }

            for (int r = 0; r < samples; ++r)
                for (int b = 0; b < FB; ++b)
                    amp[b] = amp[b] * decay[b];
            const Doubles steps (sumInDouble (m));
            for (int b = 0; b < DB; ++b)
                phase[b] = fractionOf (phase[b] + freq[b] * steps);
        }

        storeFloats<FB> (p.amp, amp);
        for (int b = 0; b < DB; ++b)
            phase[b].store_aligned (p.phase + b * doubleWidth);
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
            fractionOf (next).store_aligned (p.phase + b * doubleWidth);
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
    template <int DB>
    void renderPartialsWith (PartialLanes& p, VoiceKernelState& k, int glideEnd, int to, float* out,
                             const float* glide) noexcept
    {
        if (glideEnd > 0)
            partialsFromPhase<DB> (p, 0, glideEnd, out, glide);
        partialsFromPhasors<DB> (p, k, glideEnd, to, out);
    }

    [[gnu::always_inline]] inline void renderPartials (PartialLanes& p, VoiceKernelState& k, int glideEnd, int to, float* out,
                         const float* glide) noexcept
    {
        switch (p.doubleVectors())
        {
            case 1: renderPartialsWith<1> (p, k, glideEnd, to, out, glide); break;
            case 2: renderPartialsWith<2> (p, k, glideEnd, to, out, glide); break;
            case 3: renderPartialsWith<3 < doubleBatches ? 3 : doubleBatches> (p, k, glideEnd, to, out, glide); break;
            default: renderPartialsWith<doubleBatches> (p, k, glideEnd, to, out, glide); break;
        }
    }
}
}

} // namespace odachron
