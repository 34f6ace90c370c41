// Values that are not numbers, sent by a broken host to every parameter of the built bundles:
// the output stays finite, the parameter keeps its value, and good values play again.
#include "host/BundleHost.h"
#include "support/BufferMeasures.h"
#include "support/ExpectedJuceAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bundleHost::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int padNotes[] { 36, 38, 40, 41, 43, 45, 47, 48 };

    class HostedNonFinite : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = bundleHost::load (GetParam(), sampleRate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
            bundleHost::prepare (*plugin, sampleRate, blockSize);
            buffer.setSize (plugin->getTotalNumOutputChannels(), blockSize);
        }

        void TearDown() override
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        /** Runs one block, every pad struck at its start when hit; 1 when it held a sample that is
            not a number, else 0. */
        int process (bool hit)
        {
            juce::MidiBuffer midi;
            if (hit)
                for (const int note : padNotes)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 120), 0);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            return allFinite (buffer) ? 0 : 1;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::AudioBuffer<float> buffer;
    };
}

TEST_P (HostedNonFinite, EveryParameterIgnoresValuesThatAreNotNumbers)
{
    const float badValues[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
    const auto own = bundleHost::ownParameters (*plugin);
    ASSERT_EQ (own.size(), 172);

    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    juce::StringArray poisoned;
    // The formats hand the value to JUCE's parameters, which convert it (and check it) first.
    const ExpectedJuceAssertions parametersCheckTheValue { "juce_NormalisableRange.h:253" };
    for (auto* parameter : own)
    {
        const float good = parameter->getValue();
        int bad = 0;
        for (const float value : badValues)
        {
            // On the message thread the VST3 host hands the value to the edit controller at
            // once (setParamNormalized); the next block brings it to the processor as well.
            parameter->setValue (value);
            bad += process (true) + process (false);
        }
        parameter->setValue (good);
        process (false);
        bad += process (true);
        if (bad > 0)
            poisoned.add (parameter->getName (100));
    }
    EXPECT_TRUE (poisoned.isEmpty()) << poisoned.size() << " parameters gave samples that are not numbers: "
                                     << poisoned.joinIntoString (", ");

    process (true);
    EXPECT_GT (peak (buffer), 1.0e-3f) << "every pad still plays";

    // Through VST3 the host's state holds ours: every parameter kept its value.
    if (GetParam() == Format::vst3)
    {
        juce::MemoryBlock after;
        plugin->getStateInformation (after);
        const auto saved = bundleHost::pluginXmlIn (before), restored = bundleHost::pluginXmlIn (after);
        ASSERT_TRUE (saved != nullptr && restored != nullptr);
        EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false));
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedNonFinite, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });
