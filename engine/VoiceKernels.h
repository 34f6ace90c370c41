#pragma once

#include "engine/Voice.h"

#include <cstdint>

/** Adds n samples of an active voice into its pad's buffers, a chunk at a time (n at most
    VoiceKernels::maxChunk), and clears active when the voice ends. seed is the state of the
    engine's juce::Random: the kernel draws its white noise from it in the same order as one
    nextFloat() per draw would, and leaves it where those draws would. */
using VoiceKernel = void (*) (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;

/** The instruction sets the kernels are built for: SSE2 runs on every x86-64, AVX2 where the
    processor has it. */
enum class VoiceKernelSet
{
    sse2,
    avx2
};

namespace voiceKernels
{
    constexpr int maxChunk = 256;

    VoiceKernel kernelFor (VoiceKernelSet set) noexcept;

    bool cpuHasAvx2() noexcept;

    /** The set new engines use: AVX2 where the processor has it, unless SSE2 is forced. */
    VoiceKernelSet chosenSet() noexcept;

    /** Makes engines created from now on use the SSE2 kernels on every processor (or stops
        doing so). For measuring and testing the baseline path. */
    void forceSse2 (bool force) noexcept;

    /** x -> tanh (gain x) x 1.25 / sqrt (gain) over n samples in place, with the chosen set. */
    void saturate (float* x, int n, float gain) noexcept;
}

namespace voiceKernelSse2
{
    void renderVoiceChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void renderSwellChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void saturate (float* x, int n, float gain) noexcept;
}

namespace voiceKernelAvx2
{
    void renderVoiceChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void renderSwellChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void saturate (float* x, int n, float gain) noexcept;
}
