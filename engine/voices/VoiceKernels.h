#pragma once

#include "engine/voices/Voice.h"

#include <cstdint>

struct VoiceKernelScratch;

/** Adds n samples (at most voiceKernels::maxChunk) of count voices, in their order, into their
    pads' buffers (voice k into left[k] and right[k]), and clears active when a voice ends. seed
    is the state of the engine's juce::Random: the kernel draws white noise from it in the same
    order as one nextFloat() per draw, voice after voice, would, and leaves it where those draws
    would. scratch is the room the kernel works in. */
using VoiceKernel = void (*) (Voice* const* voices, float* const* left, float* const* right, int count, int n,
                              float sampleRate, int64_t& seed, VoiceKernelScratch& scratch) noexcept;

namespace voiceKernels
{
    constexpr int maxChunk = 256;
}

/** The room the block kernels render a chunk's voices in. Voices whose low noise runs on after
    their stick noise wait here, up to eight, with what they have rendered so far: their low
    noise then runs eight voices at a time, a voice in each lane, each lane drawing from its own
    place in the random sequence. Owned by the engine, so that the audio thread allocates
    nothing. */
struct VoiceKernelScratch
{
    static constexpr int lanes = 8;
    static constexpr int maxChunk = voiceKernels::maxChunk;

    struct WaitingVoice
    {
        alignas (32) float mix[maxChunk];
        alignas (32) float release[maxChunk];
        alignas (32) float metal[maxChunk];
        Voice* voice;
        float* left;
        float* right;
        int32_t count;
        int32_t releaseSamples;
        bool releaseEnds;
        bool releaseMoving;
        bool impact;
        bool lowNoiseOn;
        int32_t partsEnd; // the step after which the partials (or the boom and the metal) are silent
        int32_t burstEnd;
        int32_t lowEnd;
    };

    struct LowNoiseLane
    {
        uint64_t seed; // the generator before the lane's first draw
        int32_t from;  // the lane draws on samples [from, end) of its voice's chunk
        int32_t end;
        float ic1, ic2, a1, a2, a3;
        float envelope, decay, level;
    };

    WaitingVoice waiting[lanes];
    LowNoiseLane lane[lanes];
    int32_t waitingCount = 0;
    alignas (32) float lowRows[maxChunk][lanes]; // [sample][lane]
};

namespace voiceKernelSse2
{
    void renderVoices (Voice* const* voices, float* const* left, float* const* right, int count, int n,
                       float sampleRate, int64_t& seed, VoiceKernelScratch& scratch) noexcept;
    void renderSwellChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void saturate (float* x, int n, float gain) noexcept;
}

namespace voiceKernelAvx2
{
    void renderVoices (Voice* const* voices, float* const* left, float* const* right, int count, int n,
                       float sampleRate, int64_t& seed, VoiceKernelScratch& scratch) noexcept;
    void renderSwellChunk (Voice& v, float* left, float* right, int n, float sampleRate, int64_t& seed) noexcept;
    void saturate (float* x, int n, float gain) noexcept;
}
