// A voice's chunk set-up and hand-overs in the voice kernels: where the chunk starts and ends
// (delay, release, silence tests, the glide's end), the partials' lanes and their phasors'
// seeds, the low noise handed on to the lanes, and what a voice keeps while it waits.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    /** Index of the first of count steps of amp *= decay after which amp is silent; count when
        none is. Runs the exact steps only when the chunk can reach the threshold. */
    int firstSilentStepOf (float amp, float decay, int count, VoiceKernelState::DecayPower& cached) noexcept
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
            // The margin of a thousandth dwarfs the rounding of the power and of this quotient.
            cached = { decay, count, (float) ((double) silence * 1.001 / power) };
        }
        if (amp > cached.loudAbove)
            return count;
        for (int i = 0; i < count; ++i)
        {
            amp *= decay;
            if (! (amp > silence))
                return i;
        }
        return count;
    }

    /** firstSilentStepOf, with its most common answer (the bound kept for this decay and count
        says the chunk stays loud) found where it is called. */
    [[gnu::always_inline]] inline int firstSilentStep (float amp, float decay, int count,
                                                       VoiceKernelState::DecayPower& cached) noexcept
    {
        if (amp > silence && cached.count == count && cached.decay == decay && amp > cached.loudAbove)
            return count;
        return firstSilentStepOf (amp, decay, count, cached);
    }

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

    /** Adds the band-passed noise burst and the low noise to mix over count samples, drawing
        as the one-sample rendering draws. Returns the first steps after which each is silent. */
    struct NoiseEnds
    {
        int burst;
        int low;
    };

    using WaitingVoice = VoiceKernelScratch::WaitingVoice;
    using LowNoiseLane = VoiceKernelScratch::LowNoiseLane;
    constexpr int groupLanes = VoiceKernelScratch::lanes;
    static_assert (groupLanes == lanes);

    /** Hands the low noise from sample from of count on to lane, the filter and envelope as they
        are there, and jumps the generator over its draws. Returns the step after which it is
        silent (count if none is). */
    [[gnu::always_inline]] inline int handOnLowNoise (Voice& v, const SvfState& filter, float envelope, int from, int count, NoiseSource& random,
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

    /** The first of the chunk's count samples at which the glide is over (the first i with
        (float) (age + i) >= glideSamples), without trying each: ages below 2^24 convert
        exactly, so it is the glide's length rounded up, less the age. */
    int glideSamplesIn (Voice& v, int count) noexcept
    {
        if (v.kernel.glideOver)
            return 0;
        if (! (v.glideSemitones > 0.0f) || ! ((float) v.age < v.glideSamples))
        {
            v.kernel.glideOver = true;
            return 0;
        }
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
}
}

} // namespace odachron
