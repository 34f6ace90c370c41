/*
 * Picks between the SSE2 and AVX2 voice kernels at run time. chosenSet combines the processor's
 * ability with the force switch, and saturate asks it on every call.
 */
#include "engine/voices/VoiceKernels.h"

#include <atomic>

namespace
{
    std::atomic<bool> sse2Forced { false };
}

namespace voiceKernels
{
    VoiceKernel kernelFor (VoiceKernelSet set) noexcept
    {
        // Looks at the processor but not at sse2Forced, so a caller who wants the switch respected
        // passes chosenSet().
        return set == VoiceKernelSet::avx2 && cpuHasAvx2() ? &voiceKernelAvx2::renderVoices
                                                           : &voiceKernelSse2::renderVoices;
    }

    bool cpuHasAvx2() noexcept
    {
        static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx2") != 0; }();
        return has;
    }

    VoiceKernelSet chosenSet() noexcept
    {
        return cpuHasAvx2() && ! sse2Forced.load() ? VoiceKernelSet::avx2 : VoiceKernelSet::sse2;
    }

    // Takes effect from the next chosenSet(); a kernel pointer already fetched stays as it was.
    void forceSse2 (bool force) noexcept
    {
        sse2Forced.store (force);
    }

    void saturate (float* x, int n, float gain) noexcept
    {
        if (chosenSet() == VoiceKernelSet::avx2)
            voiceKernelAvx2::saturate (x, n, gain);
        else
            voiceKernelSse2::saturate (x, n, gain);
    }
}
