#include "engine/StereoReverb.h"

#include <algorithm>

namespace
{
    // juce::Reverb's own normalisation of tiny values: rounds to the grid of 0.1f's last bit.
    inline float undenormalise (float x) noexcept
    {
        x += 0.1f;
        x -= 0.1f;
        return x;
    }

    constexpr short combTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44100 Hz
    constexpr short allPassTunings[] { 556, 441, 341, 225 };
    constexpr int stereoSpread = 23;
}

StereoReverb::StereoReverb()
{
    setParameters (juce::Reverb::Parameters());
    setSampleRate (44100.0);
}

void StereoReverb::setParameters (const juce::Reverb::Parameters& newParams) noexcept
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const float wet = newParams.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParams.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParams.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParams.width));

    const bool frozen = newParams.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParams;
    damping.setTargetValue (frozen ? 0.0f : parameters.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

void StereoReverb::setSampleRate (double sampleRate)
{
    jassert (sampleRate > 0);
    const int intSampleRate = (int) sampleRate;
    std::array<std::array<int, numCombs>, 2> combSizes {};
    std::array<std::array<int, numAllPasses>, 2> allPassSizes {};
    size_t total = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        const int spread = ch * stereoSpread;
        for (int i = 0; i < numCombs; ++i)
            total += (size_t) (combSizes[(size_t) ch][(size_t) i] = (intSampleRate * (combTunings[i] + spread)) / 44100);
        for (int i = 0; i < numAllPasses; ++i)
            total += (size_t) (allPassSizes[(size_t) ch][(size_t) i] = (intSampleRate * (allPassTunings[i] + spread)) / 44100);
    }
    storage.assign (total, 0.0f);
    float* next = storage.data();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t i = 0; i < (size_t) numCombs; ++i)
        {
            combs[ch][i] = { next, combSizes[ch][i], 0 };
            next += combSizes[ch][i];
        }
        for (size_t i = 0; i < (size_t) numAllPasses; ++i)
        {
            allPasses[ch][i] = { next, allPassSizes[ch][i], 0 };
            next += allPassSizes[ch][i];
        }
    }
    reset();

    const double smoothTime = 0.01;
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

void StereoReverb::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    for (auto& channel : combLast)
        channel.fill (0.0f);
}

namespace
{
    /** Copies count values of a delay line from its index on, wrapping at its end. */
    inline void readLine (const float* buffer, int size, int index, float* out, int count) noexcept
    {
        const int first = std::min (count, size - index);
        std::copy (buffer + index, buffer + index + first, out);
        std::copy (buffer, buffer + (count - first), out + first);
    }

    inline void writeLine (float* buffer, int size, int& index, const float* in, int count) noexcept
    {
        const int first = std::min (count, size - index);
        std::copy (in, in + first, buffer + index);
        std::copy (in + first, in + count, buffer);
        index += count;
        if (index >= size)
            index -= size;
    }
}

void StereoReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    // Within a block no longer than the shortest delay line, every value a line reads was
    // written before the block, so each stage runs over the whole block in turn; only the combs'
    // one-pole filters step sample by sample. Each sample's arithmetic is juce::Reverb's.
    int shortest = maxBlock;
    for (const auto& channel : allPasses)
        for (const auto& line : channel)
            shortest = std::min (shortest, line.size);
    for (const auto& channel : combs)
        for (const auto& line : channel)
            shortest = std::min (shortest, line.size);
    shortest = std::max (shortest, 1);

    for (int start = 0; start < numSamples; start += shortest)
        processBlock (left + start, right + start, std::min (shortest, numSamples - start));
}

void StereoReverb::processBlock (float* left, float* right, int n) noexcept
{
    alignas (16) float input[maxBlock], damp[maxBlock], undamp[maxBlock], feedbackLevel[maxBlock];
    auto& delayed = scratch.delayed;
    alignas (16) float out[2][maxBlock];
    for (int i = 0; i < n; ++i)
    {
        input[i] = (left[i] + right[i]) * gain;
        damp[i] = damping.getNextValue();
        undamp[i] = 1.0f - damp[i];
        feedbackLevel[i] = feedback.getNextValue();
    }

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t j = 0; j < (size_t) numCombs; ++j)
        {
            const auto& line = combs[ch][j];
            readLine (line.buffer, line.size, line.index, delayed[ch * numCombs + j].data(), n);
        }

    // The combs' filters, all sixteen at once: one recurrence each.
    float last[2 * numCombs];
    for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
        last[c] = combLast[c / numCombs][c % numCombs];
    auto& written = scratch.written;
    for (int i = 0; i < n; ++i)
        for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
        {
            last[c] = undenormalise ((delayed[c][i] * undamp[i]) + (last[c] * damp[i]));
            written[c][i] = last[c];
        }
    for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
    {
        combLast[c / numCombs][c % numCombs] = last[c];
        float* temp = written[c].data();
        for (int i = 0; i < n; ++i)
            temp[i] = undenormalise (input[i] + (temp[i] * feedbackLevel[i]));
        auto& line = combs[c / numCombs][c % numCombs];
        writeLine (line.buffer, line.size, line.index, temp, n);
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        float* sum = out[ch];
        std::fill_n (sum, n, 0.0f);
        for (size_t j = 0; j < (size_t) numCombs; ++j)
        {
            const float* d = delayed[ch * numCombs + j].data();
            for (int i = 0; i < n; ++i)
                sum[i] += d[i];
        }
        for (auto& line : allPasses[ch])
        {
            alignas (16) float buffered[maxBlock], temp[maxBlock];
            readLine (line.buffer, line.size, line.index, buffered, n);
            for (int i = 0; i < n; ++i)
            {
                temp[i] = undenormalise (sum[i] + (buffered[i] * 0.5f));
                sum[i] = buffered[i] - sum[i];
            }
            writeLine (line.buffer, line.size, line.index, temp, n);
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();
        const float outL = out[0][i], outR = out[1][i];
        left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
        right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
    }
}
