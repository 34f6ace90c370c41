// What every voice kernel body shares: the vector types for the instruction set it is built
// for, the random generator and the filter step (engine/filters/Svf.h). Included by the bodies
// (see engine/simd/EngineKernels.h); everything here has internal linkage and calls only C
// library functions and out-of-line code built for the baseline, so the linker can never hand
// a baseline caller a copy built for a wider instruction set.
#if ! defined (SIMD_NAMESPACE) || ! defined (SIMD_ARCH) || ! defined (SIMD_AVX2)
 #error "define SIMD_NAMESPACE, SIMD_ARCH and SIMD_AVX2 before including this file"
#endif

#include "engine/filters/Svf.h"
#include "engine/voices/VoiceKernels.h"

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace SIMD_NAMESPACE
{
namespace
{
    using Arch = SIMD_ARCH;
    using Floats = xsimd::batch<float, Arch>;
    using Doubles = xsimd::batch<double, Arch>;

    constexpr int floatWidth = (int) Floats::size;
    constexpr int doubleWidth = (int) Doubles::size;
    constexpr int lanes = VoiceKernelState::lanes; // partials, rounded up to whole vectors
    constexpr int floatBatches = lanes / floatWidth;
    constexpr int doubleBatches = lanes / doubleWidth;
    constexpr int maxChunk = voiceKernels::maxChunk;
    // Samples a partial's phasor runs between seeds from the double phase.
    constexpr int phasorRun = maxChunk;

    constexpr float silence = 1.0e-4f;
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr double twoPiDouble = 6.28318530717958647692;

    inline int minInt (int a, int b) noexcept { return a < b ? a : b; }
    inline int maxInt (int a, int b) noexcept { return a > b ? a : b; }

    /** juce::Random's generator and nextFloat(), mapped to white noise in -1..1. */
    struct NoiseSource
    {
        uint64_t seed;

        float white() noexcept
        {
            seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            const auto bits = (uint32_t) (seed >> 16);
            float r = (float) bits / 4294967296.0f;
            if (r == 1.0f)
                r = 1.0f - 1.1920928955078125e-7f;
            return 2.0f * r - 1.0f;
        }
    };
}
}
