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

    inline void step (int& index, int size) noexcept
    {
        if (++index >= size)
            index = 0;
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

void StereoReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    auto& combsL = combs[0];
    auto& combsR = combs[1];
    auto& lastL = combLast[0];
    auto& lastR = combLast[1];
    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (left[i] + right[i]) * gain;
        float outL = 0.0f, outR = 0.0f;
        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();

        for (size_t j = 0; j < (size_t) numCombs; ++j)
        {
            auto& cl = combsL[j];
            const float outputL = cl.buffer[cl.index];
            lastL[j] = undenormalise ((outputL * (1.0f - damp)) + (lastL[j] * damp));
            cl.buffer[cl.index] = undenormalise (input + (lastL[j] * feedbackLevel));
            step (cl.index, cl.size);
            outL += outputL;

            auto& cr = combsR[j];
            const float outputR = cr.buffer[cr.index];
            lastR[j] = undenormalise ((outputR * (1.0f - damp)) + (lastR[j] * damp));
            cr.buffer[cr.index] = undenormalise (input + (lastR[j] * feedbackLevel));
            step (cr.index, cr.size);
            outR += outputR;
        }

        for (size_t j = 0; j < (size_t) numAllPasses; ++j)
        {
            auto& al = allPasses[0][j];
            const float bufferedL = al.buffer[al.index];
            al.buffer[al.index] = undenormalise (outL + (bufferedL * 0.5f));
            step (al.index, al.size);
            outL = bufferedL - outL;

            auto& ar = allPasses[1][j];
            const float bufferedR = ar.buffer[ar.index];
            ar.buffer[ar.index] = undenormalise (outR + (bufferedR * 0.5f));
            step (ar.index, ar.size);
            outR = bufferedR - outR;
        }

        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();
        left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
        right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
    }
}
