// The tonal partials of the voice kernels, sample by sample: from the phase while the pitch
// glides, from the phasors after it.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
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
}
}

} // namespace odachron
