#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tailTrim
{
    /** Length that keeps 10 ms after the last sample (index 1 or later) above 1e-4 in either
        channel (index 0 when none is), at most rendered. NaN and infinity count as above. */
    int trimmedLength (const juce::AudioBuffer<float>& buffer, int rendered, double sampleRate);

    /** Multiplies the last min(length, 64) samples of every channel by 1, 1 - 1/f, ..., 1/f. */
    void fadeOut (juce::AudioBuffer<float>& buffer, int length);

    /** The same trim and fade worked out over audio that arrives block by block and is never
        held whole: it keeps the last audible frame, the frames the fade may need and what the
        loudest sample of the trimmed, faded audio will be. Every channel given counts, so
        several files trimmed to one length form one group. */
    class Streaming
    {
    public:
        /** With measurePeak false, peak() stays 0 and adding costs less. */
        Streaming (int channels, double sampleRate, bool measurePeak = true);

        /** The next frames of every channel. */
        void add (const float* const* channels, int frames);

        juce::int64 rendered() const noexcept { return total; }

        /** What trimmedLength gives for everything added. */
        juce::int64 length() const noexcept;

        /** The first frame the fade changes: length() minus the faded frames. */
        juce::int64 fadeStart() const noexcept;

        /** The frames from fadeStart() to length(), faded as fadeOut fades them. */
        juce::AudioBuffer<float> fadedEnd() const;

        /** The largest magnitude of any sample of the trimmed, faded audio. */
        float peak() const;

    private:
        static constexpr int fadeFrames = 64, peakRing = 2 * fadeFrames;

        int channels;
        bool measurePeak;
        juce::int64 keep, total = 0, last = 0;
        juce::AudioBuffer<float> recent;   // the last 64 frames, frame j at j % 64
        juce::AudioBuffer<float> window;   // frames from last + keep - 64 on, up to last + keep
        float runningPeak = 0.0f;
        float prefixPeaks[peakRing] {};    // running peak through frame j, at j % 128
        float peakBeforeWindow = 0.0f;     // running peak through the frame before the window

        juce::int64 windowStart() const noexcept { return juce::jmax ((juce::int64) 0, last + keep - fadeFrames); }
    };
}
