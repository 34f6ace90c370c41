// The reverb's vector stages for processors with AVX2. Built with -mavx2 (and no FMA, so that
// the results equal the baseline's); only called after the processor has been asked.
#define SIMD_NAMESPACE reverbAvx2
#define SIMD_ARCH xsimd::avx2
#define SIMD_AVX2 1
#include "engine/reverb/ReverbStages.inl"
#include "engine/simd/Transpose.inl"

#include <immintrin.h>

#include <algorithm>

namespace odachron
{

namespace reverbAvx2
{
namespace
{
    /** Eight samples of one channel's eight combs: their outputs summed in juce::Reverb's
        order (returned), the filter states stepped and the lines written, one sample at a
        time across the eight combs side by side in state. input, damp, undamp and feedback
        give sample k's values; lines point at the channel's eight stretches at this sample. */
    template <typename Settings>
    inline Floats combChannel (float* const* lines, Floats& state, Settings settings) noexcept
    {
        Floats r[8];
        Floats sum (0.0f);
        for (int c = 0; c < 8; ++c)
        {
            r[c] = Floats::load_unaligned (lines[c]);
            sum = sum + r[c];
        }
        transpose (r); // r[k]: the eight combs at sample k
        for (int k = 0; k < 8; ++k)
        {
            const auto [input, damp, undamp, feedback] = settings (k);
            state = undenormalise (r[k] * undamp + state * damp);
            r[k] = undenormalise (input + state * feedback);
        }
        transpose (r);
        for (int c = 0; c < 8; ++c)
            r[c].store_unaligned (lines[c]);
        return sum;
    }

    struct CombSettings
    {
        Floats input, damp, undamp, feedback;
    };

    /** The sixteen stretch pointers moved on to sample i. */
    inline void linesAt (float* const* lines, int i, float* (&at)[16]) noexcept
    {
        for (int c = 0; c < 16; ++c)
            at[c] = lines[c] + i;
    }
}

int combs (const CombStretch& s, int from) noexcept
{
    Floats state[2] = { Floats::load_unaligned (s.last), Floats::load_unaligned (s.last + 8) };
    float* const sums[2] = { s.leftSum, s.rightSum };
    int i = from;
    for (; i + 8 <= s.n; i += 8)
    {
        const auto settings = [&s, i] (int k)
        {
            return CombSettings { Floats (s.input[i + k]), Floats (s.damp[i + k]), Floats (s.undamp[i + k]),
                                  Floats (s.feedback[i + k]) };
        };
        float* at[16];
        linesAt (s.lines, i, at);
        for (int ch = 0; ch < 2; ++ch)
            combChannel (at + 8 * ch, state[ch], settings).store_unaligned (sums[ch] + i);
    }
    state[0].store_unaligned (s.last);
    state[1].store_unaligned (s.last + 8);
    return i;
}

int steadyStretch (const SteadyStretch& s) noexcept
{
    Floats state[2] = { Floats::load_unaligned (s.combLast), Floats::load_unaligned (s.combLast + 8) };
    const Floats gain (s.gain), damp (s.damp), undamp (s.undamp), feedback (s.feedback), half (0.5f);
    const Floats wet1 (s.wet1), wet2 (s.wet2), dry (s.dry);

    int i = 0;
    for (; i + 8 <= s.n; i += 8)
    {
        alignas (32) float input[8];
        ((Floats::load_unaligned (s.left + i) + Floats::load_unaligned (s.right + i)) * gain).store_aligned (input);
        const auto settings = [&] (int k) { return CombSettings { Floats (input[k]), damp, undamp, feedback }; };

        float* at[16];
        linesAt (s.combLines, i, at);
        Floats out[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            out[ch] = combChannel (at + 8 * ch, state[ch], settings);
            // Through the channel's four all-passes: every line is at least as long as the
            // stretch, so these eight samples read only what was written before it.
            for (int a = 0; a < 4; ++a)
            {
                float* line = s.allPassLines[4 * ch + a] + i;
                const Floats buffered = Floats::load_unaligned (line);
                undenormalise (out[ch] + buffered * half).store_unaligned (line);
                out[ch] = buffered - out[ch];
            }
        }

        const Floats left = Floats::load_unaligned (s.left + i), right = Floats::load_unaligned (s.right + i);
        const Floats mixedLeft = out[0] * wet1 + out[1] * wet2;
        const Floats mixedRight = out[1] * wet1 + out[0] * wet2;
        (mixedLeft + left * dry).store_unaligned (s.left + i);
        (mixedRight + right * dry).store_unaligned (s.right + i);
    }
    state[0].store_unaligned (s.combLast);
    state[1].store_unaligned (s.combLast + 8);
    return i;
}
}

} // namespace odachron
