#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The freeverb design of juce::Reverb (eight combs and four all-passes per channel, the same
    tunings, smoothing and gains), computed exactly as juce::Reverb computes it, sample for
    sample; only the delay lines step without a division per sample, which makes it several
    times faster. Same interface as the parts of juce::Reverb the engine uses. */
class StereoReverb
{
public:
    StereoReverb();

    void setParameters (const juce::Reverb::Parameters& newParams) noexcept;
    void setSampleRate (double sampleRate);
    void reset() noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Bytes of the delay lines, allocated by setSampleRate. */
    size_t delayLineBytes() const noexcept { return storage.size() * sizeof (float); }

private:
    static constexpr int numCombs = 8;
    static constexpr int maxBlock = 256;

    using Lines = std::array<std::array<float, maxBlock>, 2 * numCombs>;

    void processBlock (float* left, float* right, int n) noexcept;
    /** Steps the combs' filters and feedback over whole groups of four samples and returns how
        many it stepped; the last state goes back to combLast. */
    int combFilters (const Lines& delayed, Lines& written, const float* input, const float* damp,
                     const float* undamp, const float* feedbackLevel, int n) noexcept;

    static constexpr int numAllPasses = 4;

    struct DelayLine
    {
        float* buffer = nullptr;
        int size = 0;
        int index = 0;
    };

    juce::Reverb::Parameters parameters;
    float gain = 0.015f;
    std::vector<float> storage;
    std::array<std::array<DelayLine, numCombs>, 2> combs {};
    std::array<std::array<float, numCombs>, 2> combLast {};
    std::array<std::array<DelayLine, numAllPasses>, 2> allPasses {};
    struct Scratch
    {
        Lines delayed; // what each comb reads
        Lines written; // and writes back
    };
    Scratch scratch;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
