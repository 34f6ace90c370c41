// What every voice kernel file shares: the vector types for the instruction set it is built
// for, the random generator, the filter step. Included once per instruction set, after
// VOICE_KERNEL_NAMESPACE and VOICE_KERNEL_ARCH are defined; everything here has internal
// linkage and calls only C library functions and out-of-line code built for the baseline, so
// the linker can never hand a baseline caller a copy built for a wider instruction set.
#ifndef VOICE_KERNEL_NAMESPACE
 #error "define VOICE_KERNEL_NAMESPACE, VOICE_KERNEL_ARCH and VOICE_KERNEL_AVX2 before including this file"
#endif

#include "engine/voices/VoiceKernels.h"

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace VOICE_KERNEL_NAMESPACE
{
namespace
{
    using Arch = VOICE_KERNEL_ARCH;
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

    struct FilterOut
    {
        float lowPass;
        float bandPass;
    };

    inline FilterOut tick (SvfState& f, float x) noexcept
    {
        const float d = x - f.ic2;
        const float bp = f.a1 * f.ic1 + f.a2 * d;
        const float lp = f.ic2 + f.a2 * f.ic1 + f.a3 * d;
        f.ic1 = 2.0f * bp - f.ic1;
        f.ic2 = 2.0f * lp - f.ic2;
        return { lp, f.k * bp };
    }

    inline void setFilterCoefficients (SvfState& f, float fc, float k, float sampleRate) noexcept
    {
        const float limit = 0.45f * sampleRate;
        const float cutoff = fc < 10.0f ? 10.0f : (limit < fc ? limit : fc);
        const float g = ::tanf (3.14159265358979323846f * cutoff / sampleRate);
        f.k = k;
        f.a1 = 1.0f / (1.0f + g * (g + k));
        f.a2 = f.a1 * g;
        f.a3 = f.a2 * g;
    }
}
}
