#pragma once

#include "engine/reverb/ReverbVectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The freeverb design of juce::Reverb (eight combs and four all-passes per channel, the same
    tunings, smoothing and gains), computed exactly as juce::Reverb computes it, sample for
    sample. Only the order of the work differs: the delay lines are read and written in place a
    stretch at a time, the sixteen combs side by side in vectors, which makes it several times
    faster. Same interface as the parts of juce::Reverb the engine uses. */
class StereoReverb
{
public:
    StereoReverb();

    void setParameters (const juce::Reverb::Parameters& newParams) noexcept;
    void setSampleRate (double sampleRate);
    void reset() noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Runs the stages with these kernels from now on (SSE2's until told otherwise): every
        instruction set gives the same samples. The engine that owns the reverb chooses them. */
    void useKernels (const ReverbKernels& chosen) noexcept { kernels = &chosen; }
    const ReverbKernels& currentKernels() const noexcept { return *kernels; }

    /** Bytes of the delay lines, allocated by setSampleRate. */
    size_t delayLineBytes() const noexcept { return storage.size() * sizeof (float); }

private:
    static constexpr int numCombs = 8;
    static constexpr int maxBlock = 256;

    /** Processes n samples, at most the shortest delay line. */
    void processStretch (float* left, float* right, int n) noexcept;
    /** Whether no setting is ramping towards a new value. */
    bool isSteady() const noexcept;
    /** The kernels' pass over the stretch's whole groups of samples, at settings at rest;
        returns how many samples it did. */
    int processSteadyStretch (float* left, float* right, int n) noexcept;
    /** Steps all sixteen combs over n samples in place, and sums each channel's eight comb
        outputs into sums. */
    void combFilters (const float* input, const float* damp, const float* undamp, const float* feedbackLevel,
                      float (&sums)[2][maxBlock], int n) noexcept;

    static constexpr int numAllPasses = 4;

    /** A circular delay line whose first cells are mirrored past its end, so that any stretch
        of up to maxBlock cells from the index on lies in one piece of memory. */
    struct DelayLine
    {
        float* buffer = nullptr; // size + maxBlock cells
        int size = 0;
        int index = 0;

        float* stretch() const noexcept { return buffer + index; }
        /** After n cells from the index on were written: copies them to where they belong or
            to their mirror, and moves the index on. */
        void written (int n) noexcept;
    };

    const ReverbKernels* kernels;
    juce::Reverb::Parameters parameters;
    float gain = 0.015f;
    std::vector<float> storage;
    std::array<std::array<DelayLine, numCombs>, 2> combs {};
    std::array<float, 2 * numCombs> combLast {}; // each comb's filter state, left's combs first
    std::array<std::array<DelayLine, numAllPasses>, 2> allPasses {};
    int longestStretch = 1;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
