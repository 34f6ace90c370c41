/*
 * Measures a buffer's largest absolute sample and its RMS in one pass, pooling all channels into a
 * single figure for each.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace odachron
{

/** Peak and RMS over every channel of a buffer. */
struct BufferStats
{
    float peak = 0.0f;
    double rms = 0.0;

    static BufferStats of (const juce::AudioBuffer<float>& buffer)
    {
        BufferStats stats;
        double sumOfSquares = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const float* samples = buffer.getReadPointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                stats.peak = std::max (stats.peak, std::abs (samples[i]));
                // Summed in double, so that small squares are not lost against a large running
                // total.
                sumOfSquares += (double) samples[i] * samples[i];
            }
        }
        const double count = (double) buffer.getNumChannels() * buffer.getNumSamples();
        // The count covers all channels; an empty buffer gives 0 instead of dividing by zero.
        stats.rms = count > 0.0 ? std::sqrt (sumOfSquares / count) : 0.0;
        return stats;
    }
};

} // namespace odachron
