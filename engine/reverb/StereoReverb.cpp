/*
 * Feeds the scaled sum of left and right into eight parallel combs per channel, runs each
 * channel's comb sum through four all-passes in series, then mixes wet and dry back into the
 * caller's buffers. setParameters only sets targets that the smoothers ramp to, while
 * setSampleRate allocates and places the delay lines and must have run before any processing,
 * which the constructor sees to. processStereo cuts a call into stretches; in each one the kernels
 * work on the lines in place, and DelayLine::written then moves every line on by the same count.
 */
#include "engine/reverb/StereoReverb.h"

#include "engine/reverb/ReverbSettings.h"
#include "engine/simd/EngineKernels.h"

#include <algorithm>

namespace
{
    using reverbTunings::stereoSpread;
    constexpr const auto& combTunings = reverbTunings::combs;
    constexpr const auto& allPassTunings = reverbTunings::allPasses;
}

StereoReverb::StereoReverb()
    : kernels (&engineKernels::forSet (InstructionSet::sse2).reverb)
{
    // The targets go in before setSampleRate, whose smoother resets jump to them, so a new reverb
    // starts at rest instead of ramping.
    setParameters (juce::Reverb::Parameters());
    setSampleRate (44100.0);
}

void StereoReverb::setParameters (const juce::Reverb::Parameters& newParams) noexcept
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const float wet = newParams.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParams.dryLevel * dryScaleFactor);
    // Width splits the wet level between a channel's own output and the other's: with wet at 0.99,
    // width 1 gives 0.99 and 0, while width 0 gives 0.495 for both, which is mono.
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParams.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParams.width));

    // Freezing shuts off the input and makes the combs recirculate without loss or damping, so the
    // tail holds. The input gain switches at once; the other settings ramp.
    const bool frozen = newParams.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParams;
    damping.setTargetValue (frozen ? 0.0f : parameters.damping * 0.4f);
    // A roomSize from 0 to 1 maps to 0.7 to 0.98, below 1, so an unfrozen tail dies away.
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

// Allocates, and clears any tail still ringing, so it belongs in preparation and not in the audio
// callback.
void StereoReverb::setSampleRate (double sampleRate)
{
    jassert (sampleRate > 0);
    const int intSampleRate = (int) sampleRate;
    std::array<std::array<int, numCombs>, 2> combSizes {};
    std::array<std::array<int, numAllPasses>, 2> allPassSizes {};
    size_t total = 0;
    // Starting from maxBlock caps longestStretch at 256, the size of processStretch's local arrays
    // and of each line's mirror.
    int shortest = maxBlock;
    const auto sizeFor = [&] (short tuning, int spread)
    {
        // Tunings are lengths at 44100 Hz, scaled and rounded down: 441 cells become 480 at 48000.
        // The floor of 1 keeps a line from being empty at very low rates.
        const int size = std::max ((intSampleRate * (tuning + spread)) / 44100, 1);
        total += (size_t) (size + maxBlock);
        shortest = std::min (shortest, size);
        return size;
    };
    for (int ch = 0; ch < 2; ++ch)
    {
        const int spread = ch * stereoSpread;
        for (int i = 0; i < numCombs; ++i)
            combSizes[(size_t) ch][(size_t) i] = sizeFor (combTunings[i], spread);
        for (int i = 0; i < numAllPasses; ++i)
            allPassSizes[(size_t) ch][(size_t) i] = sizeFor (allPassTunings[i], spread);
    }
    // The lines hold raw pointers into this one block, so they have to be laid out again whenever
    // it is reassigned. The loops below must step by the same size + maxBlock that sizeFor added
    // up.
    storage.assign (total, 0.0f);
    float* next = storage.data();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t i = 0; i < (size_t) numCombs; ++i)
        {
            combs[ch][i] = { next, combSizes[ch][i], 0 };
            next += combSizes[ch][i] + maxBlock;
        }
        for (size_t i = 0; i < (size_t) numAllPasses; ++i)
        {
            allPasses[ch][i] = { next, allPassSizes[ch][i], 0 };
            next += allPassSizes[ch][i] + maxBlock;
        }
    }

    // A stretch no longer than the shortest line reads only what was written before it; a
    // whole number of vectors where possible.
    longestStretch = std::max (shortest >= 8 ? shortest / 8 * 8 : shortest, 1);
    reset();

    const double smoothTime = 0.01;
    // Resetting a smoother also ends its ramp at the target; 0.01 s is 480 steps at 48000 Hz.
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

// Leaves the line indices where they are, since every cell is zero, and leaves running parameter
// ramps alone.
void StereoReverb::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    combLast.fill (0.0f);
}

namespace
{
    /** The smoothed value's next n steps; a value at rest is its target at every step. */
    inline void fillNext (juce::SmoothedValue<float>& value, float* out, int n) noexcept
    {
        if (! value.isSmoothing())
        {
            std::fill_n (out, n, value.getTargetValue());
            return;
        }
        for (int i = 0; i < n; ++i)
            out[i] = value.getNextValue();
    }
}

// Needs n to be at most size, so that one wrap is enough. With size 300, index 200 and n 200,
// cells 300 to 399 go to 0 to 99, cells 200 to 255 are mirrored at 500 to 555, and the index
// becomes 100.
void StereoReverb::DelayLine::written (int n) noexcept
{
    const int end = index + n;
    if (end > size) // cells past the end belong at the start
        std::copy (buffer + size, buffer + end, buffer);
    if (index < maxBlock) // cells at the start are mirrored past the end
        std::copy (buffer + index, buffer + std::min ({ end, size, maxBlock }), buffer + index + size);
    index = end >= size ? end - size : end;
}

void StereoReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    // Within a stretch no longer than the shortest delay line, every value a line reads was
    // written before the stretch, so each stage runs over the whole stretch in turn, reading
    // and writing its lines in place; only the combs' one-pole filters step sample by sample.
    // Each sample's arithmetic is juce::Reverb's.
    for (int start = 0; start < numSamples;)
    {
        const int n = std::min (numSamples - start, longestStretch);
        processStretch (left + start, right + start, n);
        start += n;
    }
}

void StereoReverb::combFilters (const float* input, const float* damp, const float* undamp,
                                const float* feedbackLevel, float (&sums)[2][maxBlock], int n) noexcept
{
    constexpr int lines = 2 * numCombs;
    // Left's eight combs come first, then right's, the order combLast keeps its filter states in.
    // The pointers are taken before written() moves the indices.
    float* at[lines];
    for (size_t c = 0; c < (size_t) lines; ++c)
        at[c] = combs[c / numCombs][c % numCombs].stretch();

    const CombStretch stretch { at, combLast.data(), input, damp, undamp, feedbackLevel, sums[0], sums[1], n };
    kernels->combs (stretch, 0);
    for (auto& channel : combs)
        for (auto& line : channel)
            line.written (n);
}

// All five must be at rest, because the steady kernel takes one number per setting for the whole
// stretch.
bool StereoReverb::isSteady() const noexcept
{
    return ! (damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing() || wetGain1.isSmoothing()
              || wetGain2.isSmoothing());
}

int StereoReverb::processSteadyStretch (float* left, float* right, int n) noexcept
{
    float* combLines[2 * numCombs];
    float* allPassLines[2 * numAllPasses];
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t c = 0; c < (size_t) numCombs; ++c)
            combLines[ch * numCombs + c] = combs[ch][c].stretch();
        for (size_t a = 0; a < (size_t) numAllPasses; ++a)
            allPassLines[ch * numAllPasses + a] = allPasses[ch][a].stretch();
    }
    const float damp = damping.getTargetValue();
    const SteadyStretch stretch { combLines, combLast.data(), allPassLines, left, right,
                                  gain, damp, 1.0f - damp, feedback.getTargetValue(),
                                  wetGain1.getTargetValue(), wetGain2.getTargetValue(), dryGain.getTargetValue(), n };
    // The kernel may stop short of n, so the lines advance only by what it did; the general stages
    // then carry on from the same indices and filter states.
    const int done = kernels->steadyStretch (stretch);
    for (auto& channel : combs)
        for (auto& line : channel)
            line.written (done);
    for (auto& channel : allPasses)
        for (auto& line : channel)
            line.written (done);
    return done;
}

void StereoReverb::processStretch (float* left, float* right, int n) noexcept
{
    // With every setting at rest, AVX2 runs each group of eight samples through the whole
    // reverb at once; the general stages below take any samples left over.
    if (kernels->steadyStretch != nullptr && isSteady())
    {
        // With n at 100 and groups of eight, 96 samples are done here and 4 go on below.
        const int done = processSteadyStretch (left, right, n);
        left += done;
        right += done;
        n -= done;
        if (n == 0)
            return;
    }
    alignas (16) float input[maxBlock], damp[maxBlock], undamp[maxBlock], feedbackLevel[maxBlock];
    alignas (16) float out[2][maxBlock];
    // left and right must stay untouched until the final mix, which still needs them as the dry
    // signal.
    for (int i = 0; i < n; ++i)
        input[i] = (left[i] + right[i]) * gain;
    // Each smoother advances by exactly n steps per stretch, so ramps keep time however the calls
    // are cut up.
    fillNext (damping, damp, n);
    fillNext (feedback, feedbackLevel, n);
    for (int i = 0; i < n; ++i)
        undamp[i] = 1.0f - damp[i];

    combFilters (input, damp, undamp, feedbackLevel, out, n);

    const auto allPass = kernels->allPass;
    // The all-passes run in series, each rewriting out[ch] for the next, so their order within a
    // channel matters.
    for (size_t ch = 0; ch < 2; ++ch)
        for (auto& line : allPasses[ch])
        {
            allPass (line.stretch(), out[ch], n);
            line.written (n);
        }

    alignas (16) float dry[maxBlock], wet1[maxBlock], wet2[maxBlock];
    fillNext (dryGain, dry, n);
    fillNext (wetGain1, wet1, n);
    fillNext (wetGain2, wet2, n);
    kernels->mix (out[0], out[1], wet1, wet2, dry, left, right, n);
}
