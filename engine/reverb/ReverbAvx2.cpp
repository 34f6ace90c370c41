// The reverb's vector stages for processors with AVX2. Built with -mavx2 (and no FMA, so that
// the results equal the baseline's); only called after the processor has been asked.
#define SIMD_NAMESPACE reverbAvx2
#define SIMD_ARCH xsimd::avx2
#define SIMD_AVX2 1
#include "engine/reverb/ReverbStages.inl"

#include <immintrin.h>

#include <algorithm>

namespace reverbAvx2
{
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

    /** Eight samples of one channel's eight combs: their outputs summed in juce::Reverb's
        order (returned), the filter states stepped and the lines written, one sample at a
        time across the eight combs side by side in state. input, damp, undamp and feedback
        give sample k's values; lines point at the channel's eight stretches at this sample. */
    template <typename Settings>
    inline __m256 combChannel (float* const* lines, __m256& state, Settings settings) noexcept
    {
        __m256 r[8];
        __m256 sum = _mm256_setzero_ps();
        for (int c = 0; c < 8; ++c)
        {
            r[c] = _mm256_loadu_ps (lines[c]);
            sum = _mm256_add_ps (sum, r[c]);
        }
        transpose (r); // r[k]: the eight combs at sample k
        for (int k = 0; k < 8; ++k)
        {
            const auto [input, damp, undamp, feedback] = settings (k);
            state = undenormalise (_mm256_add_ps (_mm256_mul_ps (r[k], undamp), _mm256_mul_ps (state, damp)));
            r[k] = undenormalise (_mm256_add_ps (input, _mm256_mul_ps (state, feedback)));
        }
        transpose (r);
        for (int c = 0; c < 8; ++c)
            _mm256_storeu_ps (lines[c], r[c]);
        return sum;
    }

    struct CombSettings
    {
        __m256 input, damp, undamp, feedback;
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
    __m256 state[2] = { _mm256_loadu_ps (s.last), _mm256_loadu_ps (s.last + 8) };
    float* const sums[2] = { s.leftSum, s.rightSum };
    int i = from;
    for (; i + 8 <= s.n; i += 8)
    {
        const auto settings = [&s, i] (int k)
        {
            return CombSettings { _mm256_broadcast_ss (s.input + i + k), _mm256_broadcast_ss (s.damp + i + k),
                                  _mm256_broadcast_ss (s.undamp + i + k), _mm256_broadcast_ss (s.feedback + i + k) };
        };
        float* at[16];
        linesAt (s.lines, i, at);
        for (int ch = 0; ch < 2; ++ch)
            _mm256_storeu_ps (sums[ch] + i, combChannel (at + 8 * ch, state[ch], settings));
    }
    _mm256_storeu_ps (s.last, state[0]);
    _mm256_storeu_ps (s.last + 8, state[1]);
    return i;
}

int steadyStretch (const SteadyStretch& s) noexcept
{
    __m256 state[2] = { _mm256_loadu_ps (s.combLast), _mm256_loadu_ps (s.combLast + 8) };
    const __m256 gain = _mm256_set1_ps (s.gain), damp = _mm256_set1_ps (s.damp);
    const __m256 undamp = _mm256_set1_ps (s.undamp), feedback = _mm256_set1_ps (s.feedback);
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 wet1 = _mm256_set1_ps (s.wet1), wet2 = _mm256_set1_ps (s.wet2), dry = _mm256_set1_ps (s.dry);

    int i = 0;
    for (; i + 8 <= s.n; i += 8)
    {
        alignas (32) float input[8];
        _mm256_store_ps (input, _mm256_mul_ps (_mm256_add_ps (_mm256_loadu_ps (s.left + i), _mm256_loadu_ps (s.right + i)), gain));
        const auto settings = [&] (int k) { return CombSettings { _mm256_broadcast_ss (input + k), damp, undamp, feedback }; };

        float* at[16];
        linesAt (s.combLines, i, at);
        __m256 out[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            out[ch] = combChannel (at + 8 * ch, state[ch], settings);
            // Through the channel's four all-passes: every line is at least as long as the
            // stretch, so these eight samples read only what was written before it.
            for (int a = 0; a < 4; ++a)
            {
                float* line = s.allPassLines[4 * ch + a] + i;
                const __m256 buffered = _mm256_loadu_ps (line);
                _mm256_storeu_ps (line, undenormalise (_mm256_add_ps (out[ch], _mm256_mul_ps (buffered, half))));
                out[ch] = _mm256_sub_ps (buffered, out[ch]);
            }
        }

        const __m256 left = _mm256_loadu_ps (s.left + i), right = _mm256_loadu_ps (s.right + i);
        const __m256 mixedLeft = _mm256_add_ps (_mm256_mul_ps (out[0], wet1), _mm256_mul_ps (out[1], wet2));
        const __m256 mixedRight = _mm256_add_ps (_mm256_mul_ps (out[1], wet1), _mm256_mul_ps (out[0], wet2));
        _mm256_storeu_ps (s.left + i, _mm256_add_ps (mixedLeft, _mm256_mul_ps (left, dry)));
        _mm256_storeu_ps (s.right + i, _mm256_add_ps (mixedRight, _mm256_mul_ps (right, dry)));
    }
    _mm256_storeu_ps (s.combLast, state[0]);
    _mm256_storeu_ps (s.combLast + 8, state[1]);
    return i;
}

int steadyReturn (const float* sendLeft, const float* sendRight, int n, float* outLeft, float* outRight,
                  float gain, float& sendPeak, float& wetPeak) noexcept
{
    const __m256 g = _mm256_set1_ps (gain), sign = _mm256_set1_ps (-0.0f);
    __m256 sendMax = _mm256_setzero_ps(), wetMax = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 l = _mm256_loadu_ps (sendLeft + i), r = _mm256_loadu_ps (sendRight + i);
        sendMax = _mm256_max_ps (sendMax, _mm256_max_ps (_mm256_andnot_ps (sign, l), _mm256_andnot_ps (sign, r)));
        const __m256 wetL = _mm256_mul_ps (l, g), wetR = _mm256_mul_ps (r, g);
        _mm256_storeu_ps (outLeft + i, _mm256_add_ps (_mm256_loadu_ps (outLeft + i), wetL));
        _mm256_storeu_ps (outRight + i, _mm256_add_ps (_mm256_loadu_ps (outRight + i), wetR));
        wetMax = _mm256_max_ps (wetMax, _mm256_max_ps (_mm256_andnot_ps (sign, wetL), _mm256_andnot_ps (sign, wetR)));
    }
    alignas (32) float lanes[2][8];
    _mm256_store_ps (lanes[0], sendMax);
    _mm256_store_ps (lanes[1], wetMax);
    for (int k = 0; k < 8; ++k)
    {
        sendPeak = std::max (sendPeak, lanes[0][k]);
        wetPeak = std::max (wetPeak, lanes[1][k]);
    }
    return i;
}
}
