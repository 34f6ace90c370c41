// A host that breaks the rules, through the built bundles: sample rates no engine can run at,
// VST3 blocks longer than it prepared for, VST3 outputs without channels.
#include "host/BundleHost.h"
#include "support/BufferMeasures.h"
#include "support/ExpectedJuceAssertions.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow" // in the VST3 SDK's own headers
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#pragma GCC diagnostic pop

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
        {
            // JUCE's VST3 host checks the rate it passes on.
            const ExpectedJuceAssertions hostChecksTheRate { "juce_VST3PluginFormat.cpp:268" };
            EXPECT_EQ (play(), 0.0f) << rate;
        }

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
        {
            // JUCE's LV2 wrapper checks the block against the prepared size.
            const ExpectedJuceAssertions wrapperChecksTheLength { "juce_LV2_Client.cpp:521" };
            plugin->processBlock (buffer, midi);
        }
        ASSERT_TRUE (allFinite (buffer)) << length;
        EXPECT_GT (peak (buffer, 0, blockSize), 1.0e-2f) << length;
        EXPECT_GT (peak (buffer, length - blockSize), 1.0e-3f) << length << ": the block plays to its end";
    }
    EXPECT_GT (play(), 1.0e-2f) << "blocks of the prepared length play on";
}

namespace
{
    /** The bundle's VST3 interfaces, as a host other than JUCE's sees them. */
    struct Vst3Interfaces : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = client.getIComponentPtr();
            if (component != nullptr)
                component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
        }

        ~Vst3Interfaces() override
        {
            if (processor != nullptr)
                processor->release();
        }

        Steinberg::Vst::IComponent* component = nullptr;
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
    };

    /** Every output bus of the bundle with real channels, as a correct host gives them. */
    struct HostOutputs
    {
        explicit HostOutputs (int numBuses) : audio (2 * numBuses, blockSize), buses ((size_t) numBuses)
        {
            for (int bus = 0; bus < numBuses; ++bus)
            {
                pointers.push_back (audio.getWritePointer (2 * bus));
                pointers.push_back (audio.getWritePointer (2 * bus + 1));
            }
            for (int bus = 0; bus < numBuses; ++bus)
            {
                buses[(size_t) bus].numChannels = 2;
                buses[(size_t) bus].channelBuffers32 = pointers.data() + 2 * bus;
            }
        }

        juce::AudioBuffer<float> audio;
        std::vector<float*> pointers;
        std::vector<Steinberg::Vst::AudioBusBuffers> buses;
    };

    Steinberg::Vst::ProcessData processData (Steinberg::Vst::AudioBusBuffers* outputs, int numOutputs)
    {
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = blockSize;
        data.numOutputs = numOutputs;
        data.outputs = outputs;
        return data;
    }
}

// The calls a VST3 host makes straight to the component, with what a broken host sends.
class HostMisuseVst3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = bundleHost::load (Format::vst3, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        bundleHost::prepare (*plugin, sampleRate, blockSize);
        plugin->getExtensions (vst3);
        ASSERT_NE (vst3.processor, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    int numBuses() const { return plugin->getBusCount (false); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst3Interfaces vst3;
};

// A host's process call whose buses carry no channels, or that has no buses at all, gets
// silence back; JUCE's own VST3 host, given an AudioBuffer without channels, hands the plug-in
// pointers from past that buffer's channel list instead (HostBufferMapper), which no plug-in
// can survive.
TEST_F (HostMisuseVst3, OutputsWithoutChannelsAreRefusedSafely)
{
    std::vector<Steinberg::Vst::AudioBusBuffers> empty ((size_t) numBuses());
    for (auto& bus : empty)
        bus.numChannels = 0;
    auto noChannels = processData (empty.data(), numBuses());
    auto noBuses = processData (nullptr, 0);
    {
        // JUCE's VST3 wrapper checks the buses against the layout it announced.
        const ExpectedJuceAssertions wrapperChecksTheBuses { "juce_VST3Common.h:970" };
        EXPECT_EQ (vst3.processor->process (noChannels), Steinberg::kResultTrue);
        EXPECT_EQ (vst3.processor->process (noBuses), Steinberg::kResultTrue);
    }

    HostOutputs outputs (numBuses());
    auto good = processData (outputs.buses.data(), numBuses());
    EXPECT_EQ (vst3.processor->process (good), Steinberg::kResultTrue);
    EXPECT_TRUE (allFinite (outputs.audio));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostMisuse, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });
