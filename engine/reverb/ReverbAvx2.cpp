// The reverb's vector stages for processors with AVX2. Built with -mavx2 (and no FMA, so that
// the results equal the baseline's); only called after the processor has been asked.
#define REVERB_STAGES_NAMESPACE reverbAvx2
#define REVERB_STAGES_ARCH xsimd::avx2
#include "engine/reverb/ReverbStages.inl"

#include <immintrin.h>

namespace
{
    /** Rows become columns: r[c][k] ends up in r[k][c]. */
    inline void transpose (__m256 (&r)[8]) noexcept
    {
        __m256 t[8], u[8];
        for (int j = 0; j < 4; ++j)
        {
            t[2 * j] = _mm256_unpacklo_ps (r[2 * j], r[2 * j + 1]);
            t[2 * j + 1] = _mm256_unpackhi_ps (r[2 * j], r[2 * j + 1]);
        }
        for (int j = 0; j < 2; ++j)
        {
            u[4 * j] = _mm256_shuffle_ps (t[4 * j], t[4 * j + 2], 0x44);
            u[4 * j + 1] = _mm256_shuffle_ps (t[4 * j], t[4 * j + 2], 0xee);
            u[4 * j + 2] = _mm256_shuffle_ps (t[4 * j + 1], t[4 * j + 3], 0x44);
            u[4 * j + 3] = _mm256_shuffle_ps (t[4 * j + 1], t[4 * j + 3], 0xee);
        }
        for (int j = 0; j < 4; ++j)
        {
            r[j] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x20);
            r[j + 4] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x31);
        }
    }
}

namespace reverbAvx2
{
    int combs (const CombStretch& s, int from) noexcept
    {
        // One vector per channel: its eight combs side by side.
        __m256 state[2] = { _mm256_loadu_ps (s.last), _mm256_loadu_ps (s.last + 8) };
        float* const sums[2] = { s.leftSum, s.rightSum };

        int i = from;
        for (; i + 8 <= s.n; i += 8)
        {
            __m256 r[2][8]; // [channel][comb]: eight samples of one comb; transposed, eight combs at one sample
            for (int ch = 0; ch < 2; ++ch)
            {
                __m256 sum = _mm256_setzero_ps();
                for (int c = 0; c < 8; ++c)
                {
                    r[ch][c] = _mm256_loadu_ps (s.lines[8 * ch + c] + i);
                    sum = _mm256_add_ps (sum, r[ch][c]);
                }
                _mm256_storeu_ps (sums[ch] + i, sum);
                transpose (r[ch]);
            }
            for (int k = 0; k < 8; ++k)
            {
                const __m256 damp = _mm256_broadcast_ss (s.damp + i + k), undamp = _mm256_broadcast_ss (s.undamp + i + k);
                const __m256 input = _mm256_broadcast_ss (s.input + i + k), feedback = _mm256_broadcast_ss (s.feedback + i + k);
                for (int ch = 0; ch < 2; ++ch)
                {
                    state[ch] = undenormalise (_mm256_add_ps (_mm256_mul_ps (r[ch][k], undamp), _mm256_mul_ps (state[ch], damp)));
                    r[ch][k] = undenormalise (_mm256_add_ps (input, _mm256_mul_ps (state[ch], feedback)));
                }
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                transpose (r[ch]);
                for (int c = 0; c < 8; ++c)
                    _mm256_storeu_ps (s.lines[8 * ch + c] + i, r[ch][c]);
            }
        }
        _mm256_storeu_ps (s.last, state[0]);
        _mm256_storeu_ps (s.last + 8, state[1]);
        return i;
    }
}
