#pragma once

// The engine's kernels per instruction set. Each kernel is written once, as a body named
// <Name>.inl, and built once per set by <Name>Sse2.cpp and <Name>Avx2.cpp (the latter compiled
// with -mavx2 and without FMA, so that both give the same samples): each defines SIMD_NAMESPACE
// (the set's namespace, such as voiceKernelAvx2), SIMD_ARCH (its xsimd architecture) and
// SIMD_AVX2 (1 or 0) and then includes the body; nothing else includes a body. Which set an
// engine runs is chosen here, once per engine instance.

#include "engine/reverb/ReverbVectors.h"
#include "engine/voices/VoiceKernels.h"

/** The instruction sets the engine's kernels are built for: SSE2 runs on every x86-64, AVX2
    where the processor has it. */
enum class InstructionSet
{
    sse2,
    avx2
};

/** x -> tanh (gain x) x 1.25 / sqrt (gain) over n samples in place: the pad chain's drive. */
using SaturateKernel = void (*) (float* x, int n, float gain) noexcept;

/** Everything an engine computes a vector at a time, for one instruction set: the voices of
    every model (the Swell's included), the pad chain's saturation and the reverb's stages. An
    engine renders with one such table, chosen once for the instance, so that all its kernels
    always come from the same set. */
struct EngineKernels
{
    const char* name;
    VoiceKernel renderVoices;
    SaturateKernel saturate;
    ReverbKernels reverb;
};

namespace engineKernels
{
    /** What this processor has, asked once: the one place that asks it. The kernels use no
        FMA, but the C library's maths functions take their FMA forms where it is there, which
        can move the last bit of a result (the golden renders key their hashes by it). */
    struct ProcessorFeatures
    {
        bool avx2 = false;
        bool fma = false;
    };
    const ProcessorFeatures& processorFeatures() noexcept;

    /** The kernels built for set; AVX2's fall back to SSE2's where the processor lacks it. */
    const EngineKernels& forSet (InstructionSet set) noexcept;

    /** The kernels of the widest set this processor runs: what every engine starts with. */
    const EngineKernels& forThisProcessor() noexcept;
}
