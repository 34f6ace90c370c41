// A host that breaks the rules, through the built bundles: sample rates no engine can run at,
// VST3 blocks longer than it prepared for.
#include "host/BundleHost.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bundleHost::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int padNotes[] { 36, 38, 40, 41, 43, 45, 47, 48 };

    juce::MidiBuffer everyPad()
    {
        juce::MidiBuffer midi;
        for (const int note : padNotes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 120), 0);
        return midi;
    }

    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;
        return true;
    }

    class HostMisuse : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = bundleHost::load (GetParam(), sampleRate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        void TearDown() override
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        /** The loudest sample of a few blocks that strike every pad, or NaN if any sample was not finite. */
        float play (int numSamples = blockSize)
        {
            juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), numSamples);
            float loudest = 0.0f;
            for (int block = 0; block < 4; ++block)
            {
                auto midi = block == 0 ? everyPad() : juce::MidiBuffer();
                buffer.clear();
                plugin->processBlock (buffer, midi);
                if (! allFinite (buffer))
                    return std::numeric_limits<float>::quiet_NaN();
                loudest = std::max (loudest, peak (buffer));
            }
            return loudest;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_P (HostMisuse, AnUnusableSampleRateGivesSilenceUntilTheNextGoodPrepare)
{
    const double rates[] { 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -48000.0 };
    for (const double rate : rates)
    {
        plugin->releaseResources();
        bundleHost::prepare (*plugin, rate, blockSize);
        EXPECT_EQ (play(), 0.0f) << rate;

        plugin->releaseResources();
        bundleHost::prepare (*plugin, sampleRate, blockSize);
        EXPECT_GT (play(), 1.0e-2f) << "after " << rate;
    }
}

TEST_P (HostMisuse, ABlockLongerThanPreparedCorruptsNothing)
{
    bundleHost::prepare (*plugin, sampleRate, blockSize);
    for (const int length : { 2 * blockSize, 32 * blockSize })
    {
        juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), length);
        auto midi = everyPad();
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer)) << length;
        EXPECT_GT (peak (buffer, 0, blockSize), 1.0e-2f) << length;
        EXPECT_GT (peak (buffer, length - blockSize), 1.0e-3f) << length << ": the block plays to its end";
    }
    EXPECT_GT (play(), 1.0e-2f) << "blocks of the prepared length play on";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostMisuse, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });
