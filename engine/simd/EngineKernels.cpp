/*
 * Builds one constant table of kernels per instruction set and hands out references to them.
 * forSet is where a requested set meets what the processor can run, and forThisProcessor goes
 * through it. The tables live as long as the program, so a reverb can keep a pointer into one.
 */
#include "engine/simd/EngineKernels.h"

namespace odachron
{

namespace
{
    /** The AVX2 combs step whole groups of eight samples; the last few go through SSE2's. */
    int combsWithAvx2 (const CombStretch& stretch, int from) noexcept
    {
        // The inner call runs first and returns the sample it stopped at, where the SSE2 combs
        // take over.
        return reverbSse2::combs (stretch, reverbAvx2::combs (stretch, from));
    }

    // The nullptr is steadyStretch: StereoReverb tests for it and then runs its general stages for
    // every sample.
    constexpr EngineKernels sse2Kernels { "SSE2", &voiceKernelSse2::renderVoices, &voiceKernelSse2::saturate,
                                      { &reverbSse2::combs, &reverbSse2::allPass, &reverbSse2::mix, nullptr, &reverbSse2::steadyReturn } };

    constexpr EngineKernels avx2Kernels { "AVX2", &voiceKernelAvx2::renderVoices, &voiceKernelAvx2::saturate,
                                      { &combsWithAvx2, &reverbAvx2::allPass, &reverbAvx2::mix, &reverbAvx2::steadyStretch, &reverbAvx2::steadyReturn } };
}

namespace engineKernels
{
    const ProcessorFeatures& processorFeatures() noexcept
    {
        static const ProcessorFeatures features = []
        {
            __builtin_cpu_init();
            return ProcessorFeatures { __builtin_cpu_supports ("avx2") != 0, __builtin_cpu_supports ("fma") != 0 };
        }();
        return features;
    }

    const EngineKernels& forSet (InstructionSet set) noexcept
    {
        // Only avx2 decides here; fma is reported but plays no part in the choice.
        return set == InstructionSet::avx2 && processorFeatures().avx2 ? avx2Kernels : sse2Kernels;
    }

    const EngineKernels& forThisProcessor() noexcept
    {
        return forSet (InstructionSet::avx2);
    }
}

} // namespace odachron
