#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace odachron
{

/** Largest magnitude of one channel over the samples [from, to); to -1 means the end. */
inline float channelPeak (const juce::AudioBuffer<float>& audio, int channel, int from = 0, int to = -1)
{
    to = to < 0 ? audio.getNumSamples() : juce::jmin (to, audio.getNumSamples());
    return to > from ? audio.getMagnitude (channel, from, to - from) : 0.0f;
}

/** Largest magnitude of any channel over the samples [from, to); to -1 means the end. */
inline float peak (const juce::AudioBuffer<float>& audio, int from = 0, int to = -1)
{
    float result = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        result = juce::jmax (result, channelPeak (audio, ch, from, to));
    return result;
}

/** Index of the first sample from start on whose magnitude exceeds threshold, in one channel or
    (channel -1) in any; -1 if none does. */
inline int firstAbove (const juce::AudioBuffer<float>& audio, float threshold, int start = 0, int channel = -1)
{
    for (int i = juce::jmax (0, start); i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if ((channel < 0 || ch == channel) && std::abs (audio.getSample (ch, i)) > threshold)
                return i;
    return -1;
}

/** Index of the last sample (1 or later) whose magnitude exceeds threshold in any channel; 0 if
    none does. */
inline int lastAbove (const juce::AudioBuffer<float>& audio, float threshold)
{
    for (int i = audio.getNumSamples() - 1; i > 0; --i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) > threshold)
                return i;
    return 0;
}

/** Whether every sample of every channel is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

} // namespace odachron
