// However the host splits time into blocks, a hit sounds the same and its reverb tail lasts as
// long. One player per hit, so the voices draw their noise in the same order whatever the
// chunking.
#include "plugin/OfflineHost.h"
#include "kit/KitDefinition.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;

    /** Index of the last sample that is not exactly zero in either channel; -1 for none. */
    int lastSound (const juce::AudioBuffer<float>& audio)
    {
        for (int i = audio.getNumSamples() - 1; i >= 0; --i)
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                if (audio.getSample (ch, i) != 0.0f)
                    return i;
        return -1;
    }

    juce::AudioBuffer<float> renderHit (int note, int blockSize, double seconds)
    {
        MidiFileEvents performance;
        performance.events.push_back ({ 0.0123, juce::MidiMessage::noteOn (10, note, (juce::uint8) 110) });
        performance.events.push_back ({ 0.1, juce::MidiMessage::noteOff (10, note) });
        OfflineRenderSettings settings;
        settings.sampleRate = rate;
        settings.blockSize = blockSize;
        settings.tailSeconds = seconds;
        KitProcessor processor;
        return OfflineHost (processor, settings).render (performance, OfflineHost::Outputs::mainOnly);
    }
}

TEST (BlockSize, AHitHasTheSameAudioAndTailAtBlocksOf1To512Samples)
{
    const struct { const char* pad; double seconds; } cases[] {
        { "kachi", 3.5 }, { "nagado", 5.0 }, { "impact", 6.0 }, { "swell", 7.5 },
    };
    for (const auto& c : cases)
    {
        const int note = kitDefinition().pads[(size_t) padIndexOf (c.pad)].defaultNote;
        const auto reference = renderHit (note, 512, c.seconds);
        const int referenceEnd = lastSound (reference);
        ASSERT_GT (referenceEnd, 0) << c.pad;
        ASSERT_LT (referenceEnd, reference.getNumSamples() - 1) << c.pad << ": the tail must end within the render";

        for (const int blockSize : { 1, 8, 32 })
        {
            const auto audio = renderHit (note, blockSize, c.seconds);
            EXPECT_NEAR (lastSound (audio), referenceEnd, 256) << c.pad << " in blocks of " << blockSize;
            float worst = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    worst = std::max (worst, std::abs (audio.getSample (ch, i) - reference.getSample (ch, i)));
            EXPECT_LT (worst, 1.0e-6f) << c.pad << " in blocks of " << blockSize;
        }
    }
}
