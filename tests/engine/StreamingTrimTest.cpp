// The tail trim worked out block by block must give what trimming the whole render gives:
// the same length, the same faded end and the same peak, wherever the blocks are cut.
#include "engine/render/TailTrim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    struct Case
    {
        const char* name;
        double rate;
        int frames;
        // The NaN case must list its NaN last, because the peak check looks only at the final
        // entry to decide whether to run.
        std::vector<std::pair<int, float>> loud; // frame, level; everything else below 1e-4
        bool quietNoise;
    };

    // Fills every channel with the background first, then overwrites one randomly picked channel
    // for each loud frame. A trim that looked at only some of the channels would miss hits.
    juce::AudioBuffer<float> audioFor (const Case& c, int channels, juce::Random& random)
    {
        juce::AudioBuffer<float> audio (channels, c.frames);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                audio.setSample (ch, i, c.quietNoise ? (random.nextFloat() * 2.0f - 1.0f) * 1.0e-4f : 0.0f);
        for (const auto& [frame, level] : c.loud)
            audio.setSample (random.nextInt (channels), frame, level);
        return audio;
    }

    // std::max keeps its first argument when the second is NaN, so a NaN sample is passed over
    // here and does not become the peak.
    float peakOf (const juce::AudioBuffer<float>& audio, int length)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < length; ++i)
                peak = std::max (peak, std::abs (audio.getSample (ch, i)));
        return peak;
    }
}

// For each case and channel count the whole-buffer result is worked out once; the same audio then
// goes through the streaming trim in seven ways of cutting it, each with a new trim object.
TEST (StreamingTrim, GivesTheWholeBuffersLengthFadeAndPeakWhereverTheBlocksFall)
{
    const Case cases[] {
        { "a hit, then a long quiet stretch", 48000.0, 60000, { { 100, 0.5f }, { 2000, -0.9f } }, true },
        { "the render ends before 10 ms have passed", 48000.0, 3000, { { 10, 0.3f }, { 2990, 0.8f } }, true },
        { "loud up to the last frame", 8000.0, 5000, { { 4999, 0.7f }, { 4998, -0.7f }, { 4960, 1.5f } }, false },
        { "only frame 0 is loud", 48000.0, 5000, { { 0, 0.9f } }, true },
        { "nothing is loud", 44100.0, 5000, {}, true },
        { "silence", 44100.0, 700, {}, false },
        { "hits far apart", 8000.0, 40000, { { 1, 0.2f }, { 15000, 0.4f }, { 39000, 0.1f } }, true },
        { "10 ms shorter than the fade", 1000.0, 3000, { { 500, 0.5f }, { 1500, 0.6f } }, true },
        { "shorter than the fade", 48000.0, 40, { { 5, 0.5f } }, true },
        { "one frame", 48000.0, 1, { { 0, 0.5f } }, false },
        { "not a number", 48000.0, 9000, { { 100, 0.5f }, { 7000, std::numeric_limits<float>::quiet_NaN() } }, true },
    };
    juce::Random random (99);
    for (const auto& c : cases)
    {
        for (const int channels : { 2, 18 })
        {
            const auto audio = audioFor (c, channels, random);
            // The fade is written into this copy; the streaming trim must still read the audio
            // without it.
            auto expected = audio;
            const int length = tailTrim::trimmedLength (expected, c.frames, c.rate);
            tailTrim::fadeOut (expected, length);

            // 0 stands for a new random length of 1 to 700 frames for each block.
            for (const int blockSize : { 1, 7, 64, 100, 512, 4096, 0 })
            {
                SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (channels) + " channels, blocks of "
                              + (blockSize == 0 ? juce::String ("random size") : juce::String (blockSize)));
                tailTrim::Streaming trim (channels, c.rate);
                for (int start = 0; start < c.frames;)
                {
                    const int n = std::min (c.frames - start, blockSize > 0 ? blockSize : 1 + random.nextInt (700));
                    // The pointers are gathered again for each block because they have to point at
                    // its first frame in every channel.
                    std::vector<const float*> pointers;
                    for (int ch = 0; ch < channels; ++ch)
                        pointers.push_back (audio.getReadPointer (ch, start));
                    trim.add (pointers.data(), n);
                    start += n;
                }
                ASSERT_EQ (trim.rendered(), c.frames);
                ASSERT_EQ (trim.length(), length);
                const auto end = trim.fadedEnd();
                // The faded end covers the frames from fadeStart() up to the trimmed length, so
                // frame i of it is frame fadeStart() + i of the whole buffer.
                ASSERT_EQ (trim.fadeStart() + end.getNumSamples(), length);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < end.getNumSamples(); ++i)
                    {
                        const float want = expected.getSample (ch, (int) trim.fadeStart() + i), got = end.getSample (ch, i);
                        // Compared as bytes, since a NaN inside the fade would never equal itself
                        // with ==.
                        ASSERT_TRUE (std::memcmp (&want, &got, sizeof (float)) == 0) << "channel " << ch << ", frame " << i;
                    }
                if (! std::isnan (c.loud.empty() ? 0.0f : c.loud.back().second))
                {
                    // The expected audio has been faded by now, so this is the peak of the trimmed
                    // and faded result, not of the raw render.
                    ASSERT_EQ (trim.peak(), peakOf (expected, length));
                }
            }
        }
    }
}
