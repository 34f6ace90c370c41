// The reverb's vector stages for the x86-64 baseline.
#define SIMD_NAMESPACE reverbSse2
#define SIMD_ARCH xsimd::sse2
#define SIMD_AVX2 0
#include "engine/reverb/ReverbStages.inl"

#include <xmmintrin.h>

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
        __m128 state[groups];
        for (int g = 0; g < groups; ++g)
            state[g] = _mm_loadu_ps (s.last + 4 * g);

        for (; i + 4 <= s.n; i += 4)
        {
            // [group][comb within it]: four samples of one comb, then, transposed, four combs at
            // one sample.
            __m128 in[groups][4];
            for (int g = 0; g < groups; ++g)
                for (int c = 0; c < 4; ++c)
                    in[g][c] = _mm_loadu_ps (s.lines[4 * g + c] + i);

            // Each channel's combs summed in juce::Reverb's order, starting from zero.
            for (int ch = 0; ch < 2; ++ch)
            {
                __m128 sum = _mm_setzero_ps();
                for (int c = 0; c < numCombs; ++c)
                    sum = _mm_add_ps (sum, in[(ch * numCombs + c) / 4][c % 4]);
                _mm_storeu_ps (sums[ch] + i, sum);
            }

            for (int g = 0; g < groups; ++g)
                _MM_TRANSPOSE4_PS (in[g][0], in[g][1], in[g][2], in[g][3]);
            for (int k = 0; k < 4; ++k)
            {
                const __m128 dampK = _mm_set1_ps (s.damp[i + k]), undampK = _mm_set1_ps (s.undamp[i + k]);
                const __m128 inputK = _mm_set1_ps (s.input[i + k]), feedbackK = _mm_set1_ps (s.feedback[i + k]);
                for (int g = 0; g < groups; ++g)
                {
                    state[g] = undenormalise (_mm_add_ps (_mm_mul_ps (in[g][k], undampK), _mm_mul_ps (state[g], dampK)));
                    in[g][k] = undenormalise (_mm_add_ps (inputK, _mm_mul_ps (state[g], feedbackK)));
                }
            }
            for (int g = 0; g < groups; ++g)
            {
                _MM_TRANSPOSE4_PS (in[g][0], in[g][1], in[g][2], in[g][3]);
                for (int c = 0; c < 4; ++c)
                    _mm_storeu_ps (s.lines[4 * g + c] + i, in[g][c]);
            }
        }
        for (int g = 0; g < groups; ++g)
            _mm_storeu_ps (s.last + 4 * g, state[g]);

        // The last few, one at a time.
        for (; i < s.n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                float sum = 0.0f;
                for (int c = ch * numCombs; c < (ch + 1) * numCombs; ++c)
                {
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
