#include "engine/render/TailTrim.h"

#include <algorithm>
#include <cmath>

#include <xsimd/xsimd.hpp>

namespace tailTrim
{
    namespace
    {
        // Highest index above floor where the channel is audible, else floor.
        // A sample that is not a finite number counts as audible, so it is never cut away
        // unseen: writing the audio then refuses it.
        int lastAudible (const float* samples, int rendered, int floor)
        {
            const auto audible = [samples] (int i) { return ! (std::abs (samples[i]) <= 1.0e-4f); };
            int i = rendered - 1;
            // A vector at a time while the run lies above floor; a group with an audible sample
            // is then searched from its end.
            using Floats = xsimd::batch<float, xsimd::sse2>;
            constexpr int width = (int) Floats::size;
            const Floats level (1.0e-4f);
            for (; i - (width - 1) > floor; i -= width)
                if (! xsimd::all (xsimd::abs (Floats::load_unaligned (samples + i - (width - 1))) <= level))
                    break;
            for (; i > floor; --i)
                if (audible (i))
                    return i;
            return floor;
        }
    }

    int trimmedLength (const juce::AudioBuffer<float>& buffer, int rendered, double sampleRate)
    {
        int last = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            last = lastAudible (buffer.getReadPointer (ch), rendered, last);
        return std::min (last + (int) (0.01 * sampleRate) + 1, rendered);
    }

    void fadeOut (juce::AudioBuffer<float>& buffer, int length)
    {
        const int f = std::min (length, 64);
        if (f <= 0)
            return;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer (ch) + (length - f);
            for (int i = 0; i < f; ++i)
                samples[i] *= 1.0f - (float) i / (float) f;
        }
    }

    Streaming::Streaming (int numChannels, double sampleRate, bool peak)
        : channels (numChannels), measurePeak (peak), keep ((juce::int64) (int) (0.01 * sampleRate) + 1),
          recent (numChannels, fadeFrames), window (numChannels, fadeFrames)
    {
        recent.clear();
        window.clear();
    }

    void Streaming::add (const float* const* source, int frames)
    {
        const auto start = total;
        // Frame 0 never counts as audible, as in trimmedLength.
        const int floor = start == 0 ? 0 : -1;
        for (int ch = 0; ch < channels; ++ch)
            if (const int i = lastAudible (source[ch], frames, floor); i > floor)
                last = std::max (last, start + i);

        // The window's frames from before this block are among the last 64.
        const auto from = windowStart(), to = last + keep;
        for (auto j = std::max ({ from, start - fadeFrames, (juce::int64) 0 }); j < std::min (to, start + frames); ++j)
            for (int ch = 0; ch < channels; ++ch)
                window.setSample (ch, (int) (j - from),
                                  j < start ? recent.getSample (ch, (int) (j % fadeFrames)) : source[ch][j - start]);

        if (from > 0 && from - 1 < start && from - 1 >= start - peakRing)
            peakBeforeWindow = prefixPeaks[(from - 1) % peakRing];
        for (int i = 0; i < (measurePeak ? frames : 0); ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
                runningPeak = std::max (runningPeak, std::abs (source[ch][i]));
            prefixPeaks[(start + i) % peakRing] = runningPeak;
            if (start + i == from - 1)
                peakBeforeWindow = runningPeak;
        }
        if (from == 0)
            peakBeforeWindow = 0.0f;

        // The block's last frames into the ring, in at most two runs per channel.
        for (auto j = std::max (start, start + frames - fadeFrames); j < start + frames;)
        {
            const int at = (int) (j % fadeFrames);
            const int run = (int) std::min ((juce::int64) (fadeFrames - at), start + frames - j);
            for (int ch = 0; ch < channels; ++ch)
                std::copy_n (source[ch] + (j - start), run, recent.getWritePointer (ch) + at);
            j += run;
        }
        total += frames;
    }

    juce::int64 Streaming::length() const noexcept
    {
        return std::min (last + keep, total);
    }

    juce::int64 Streaming::fadeStart() const noexcept
    {
        return length() - std::min (length(), (juce::int64) fadeFrames);
    }

    juce::AudioBuffer<float> Streaming::fadedEnd() const
    {
        const auto first = fadeStart();
        const int frames = (int) (length() - first);
        juce::AudioBuffer<float> end (channels, frames);
        // Either the window (the trim falls 10 ms after the last audible frame) or the
        // render's own last frames (it ended sooner).
        const bool inWindow = length() == last + keep;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                end.setSample (ch, i, inWindow ? window.getSample (ch, (int) (first + i - windowStart()))
                                               : recent.getSample (ch, (int) ((first + i) % fadeFrames)));
        fadeOut (end, frames);
        return end;
    }

    float Streaming::peak() const
    {
        if (! measurePeak)
            return 0.0f;
        const auto first = fadeStart();
        float result = length() == last + keep ? peakBeforeWindow
                     : first > 0                ? prefixPeaks[(first - 1) % peakRing]
                                                : 0.0f;
        const auto end = fadedEnd();
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < end.getNumSamples(); ++i)
                result = std::max (result, std::abs (end.getSample (ch, i)));
        return result;
    }
}
