#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tailTrim
{
    /** Length that keeps 10 ms after the last sample (index 1 or later) above 1e-4 in either
        channel (index 0 when none is), at most rendered. NaN and infinity count as above. */
    int trimmedLength (const juce::AudioBuffer<float>& buffer, int rendered, double sampleRate);

    /** Multiplies the last min(length, 64) samples of every channel by 1, 1 - 1/f, ..., 1/f. */
    void fadeOut (juce::AudioBuffer<float>& buffer, int length);
}
