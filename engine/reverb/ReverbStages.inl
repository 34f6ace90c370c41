// The reverb's all-pass stages, output mix and steady return, a vector of samples at a time: a body compiled
// once per instruction set, by ReverbSse2.cpp and ReverbAvx2.cpp (see engine/simd/EngineKernels.h).
// Its helpers have internal linkage, so a baseline caller can never be handed a copy built for
// a wider instruction set.
#if ! defined (SIMD_NAMESPACE) || ! defined (SIMD_ARCH) || ! defined (SIMD_AVX2)
 #error "define SIMD_NAMESPACE, SIMD_ARCH and SIMD_AVX2 before including this file"
#endif

#include "engine/reverb/ReverbVectors.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    using Floats = xsimd::batch<float, SIMD_ARCH>;
    constexpr int width = (int) Floats::size;

    // juce::Reverb's normalisation of tiny values: rounds to the grid of 0.1f's last bit.
    inline Floats undenormalise (Floats x) noexcept { return (x + Floats (0.1f)) - Floats (0.1f); }
    inline float undenormalise (float x) noexcept { return (x + 0.1f) - 0.1f; }
}

void allPass (float* line, float* sum, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const Floats buffered = Floats::load_unaligned (line + i), s = Floats::load_unaligned (sum + i);
        undenormalise (s + buffered * Floats (0.5f)).store_unaligned (line + i);
        (buffered - s).store_unaligned (sum + i);
    }
    for (; i < n; ++i)
    {
        const float buffered = line[i];
        line[i] = undenormalise (sum[i] + (buffered * 0.5f));
        sum[i] = buffered - sum[i];
    }
}

int steadyReturn (const float* sendLeft, const float* sendRight, int n, float* outLeft, float* outRight,
                  float gain, float& sendPeak, float& wetPeak) noexcept
{
    const Floats g (gain);
    Floats sendMax (0.0f), wetMax (0.0f);
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const Floats l = Floats::load_unaligned (sendLeft + i), r = Floats::load_unaligned (sendRight + i);
        // xsimd::max (a, b) is maxps: b when either is not a number. In this order a sample that
        // is not a number counts as it does one at a time (a left one hides its right one) and
        // never replaces a lane's running peak.
        sendMax = xsimd::max (xsimd::max (xsimd::abs (r), xsimd::abs (l)), sendMax);
        const Floats wetL = l * g, wetR = r * g;
        (Floats::load_unaligned (outLeft + i) + wetL).store_unaligned (outLeft + i);
        (Floats::load_unaligned (outRight + i) + wetR).store_unaligned (outRight + i);
        wetMax = xsimd::max (xsimd::max (xsimd::abs (wetR), xsimd::abs (wetL)), wetMax);
    }
    alignas (32) float lanes[2][width];
    sendMax.store_aligned (lanes[0]);
    wetMax.store_aligned (lanes[1]);
    for (int k = 0; k < width; ++k)
    {
        sendPeak = std::max (sendPeak, lanes[0][k]);
        wetPeak = std::max (wetPeak, lanes[1][k]);
    }
    return i;
}

void mix (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
          float* left, float* right, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const auto load = [i] (const float* x) { return Floats::load_unaligned (x + i); };
        const Floats l = load (outLeft), r = load (outRight), w1 = load (wet1), w2 = load (wet2), d = load (dry);
        (l * w1 + r * w2 + load (left) * d).store_unaligned (left + i);
        (r * w1 + l * w2 + load (right) * d).store_unaligned (right + i);
    }
    for (; i < n; ++i)
    {
        const float l = outLeft[i], r = outRight[i];
        left[i] = l * wet1[i] + r * wet2[i] + left[i] * dry[i];
        right[i] = r * wet1[i] + l * wet2[i] + right[i] * dry[i];
    }
}
}

} // namespace odachron
