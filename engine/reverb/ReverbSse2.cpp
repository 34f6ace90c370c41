// The reverb's vector stages for the x86-64 baseline.
#define SIMD_NAMESPACE reverbSse2
#define SIMD_ARCH xsimd::sse2
#define SIMD_AVX2 0
#include "engine/reverb/ReverbStages.inl"
#include "engine/simd/Transpose.inl"

namespace odachron
{

namespace
{
    constexpr int numCombs = 8;    // a channel's
    constexpr int groups = 4;      // of four combs each, over both channels
}

namespace reverbSse2
{
    int combs (const CombStretch& s, int from) noexcept
    {
        float* const sums[2] = { s.leftSum, s.rightSum };
        int i = from;
        // Groups 0 and 1 hold the left channel's filter states, 2 and 3 the right's, one comb per
        // lane.
        Floats state[groups];
        for (int g = 0; g < groups; ++g)
            state[g] = Floats::load_unaligned (s.last + 4 * g);

        // With from 0 and n 10, this loop does samples 0 to 7 and the scalar loop below does 8 and
        // 9.
        for (; i + 4 <= s.n; i += 4)
        {
            // [group][comb within it]: four samples of one comb, then, transposed, four combs at
            // one sample.
            Floats in[groups][4];
            for (int g = 0; g < groups; ++g)
                for (int c = 0; c < 4; ++c)
                    in[g][c] = Floats::load_unaligned (s.lines[4 * g + c] + i);

            // Each channel's combs summed in juce::Reverb's order, starting from zero.
            for (int ch = 0; ch < 2; ++ch)
            {
                // Summed before the transpose, while each vector still holds one comb's delayed
                // samples in time order. For ch 1 and c 5 the index is comb 13, found at in[3][1].
                Floats sum (0.0f);
                for (int c = 0; c < numCombs; ++c)
                    sum = sum + in[(ch * numCombs + c) / 4][c % 4];
                sum.store_unaligned (sums[ch] + i);
            }

            for (int g = 0; g < groups; ++g)
                transpose (in[g]);
            // A filter state depends on the sample before it, so time advances one step per pass
            // and the lanes run across combs instead.
            for (int k = 0; k < 4; ++k)
            {
                const Floats dampK (s.damp[i + k]), undampK (s.undamp[i + k]);
                const Floats inputK (s.input[i + k]), feedbackK (s.feedback[i + k]);
                for (int g = 0; g < groups; ++g)
                {
                    // The feedback below needs the state already stepped to this sample, so the
                    // filter comes first.
                    state[g] = undenormalise (in[g][k] * undampK + state[g] * dampK);
                    in[g][k] = undenormalise (inputK + state[g] * feedbackK);
                }
            }
            for (int g = 0; g < groups; ++g)
            {
                // Transposing again restores one comb per vector, four consecutive samples, as the
                // delay lines store them.
                transpose (in[g]);
                for (int c = 0; c < 4; ++c)
                    in[g][c].store_unaligned (s.lines[4 * g + c] + i);
            }
        }
        // The scalar loop steps the states directly in s.last, so they must be written back before
        // it runs.
        for (int g = 0; g < groups; ++g)
            state[g].store_unaligned (s.last + 4 * g);

        // The last few, one at a time.
        for (; i < s.n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                float sum = 0.0f;
                for (int c = ch * numCombs; c < (ch + 1) * numCombs; ++c)
                {
                    // Read before the line is overwritten in place at the same index.
                    const float delayed = s.lines[c][i];
                    sum += delayed;
                    s.last[c] = undenormalise ((delayed * s.undamp[i]) + (s.last[c] * s.damp[i]));
                    s.lines[c][i] = undenormalise (s.input[i] + (s.last[c] * s.feedback[i]));
                }
                sums[ch][i] = sum;
            }
        return i;
    }
}

} // namespace odachron
