// Counts heap allocations on the audio thread while a host drives the built bundles with random
// block lengths and dense MIDI: after the first block, nothing in the plug-in's library (our code
// and JUCE's format wrapper in it) may allocate. JUCE's hosting code in this program is the
// host's business and is not counted.
#include "host/BundleHost.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

using bundleHost::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int denseBlock = 2000;     // events, in the random blocks
    constexpr int hostileBlock = 10000; // events, in the last block

    juce::MidiBuffer randomMidi (std::mt19937& random, int numEvents, int length)
    {
        juce::MidiBuffer midi;
        std::uniform_int_distribution<int> position (0, length - 1), note (24, 84), velocity (0, 127);
        for (int i = 0; i < numEvents; ++i)
        {
            const int at = position (random);
            if (i % 4 == 3)
                midi.addEvent (juce::MidiMessage::noteOff (1 + i % 16, note (random)), at);
            else
                midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, note (random), (juce::uint8) velocity (random)), at);
        }
        return midi;
    }

    class HostedAllocations : public ::testing::TestWithParam<Format> {};
}

TEST_P (HostedAllocations, NothingAllocatesAfterTheFirstBlock)
{
    juce::String error;
    auto plugin = bundleHost::load (GetParam(), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    bundleHost::prepare (*plugin, sampleRate, blockSize);
    const void* library = bundleHost::libraryAddress (GetParam());
    ASSERT_NE (library, nullptr);

    std::mt19937 random (11);
    juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), blockSize);
    std::vector<juce::MidiBuffer> streams;
    streams.push_back (randomMidi (random, 8, blockSize));
    streams.push_back (randomMidi (random, denseBlock, blockSize));
    std::uniform_int_distribution<int> length (1, blockSize), density (0, denseBlock);
    for (int i = 0; i < 64; ++i)
        streams.push_back (randomMidi (random, density (random), blockSize));

    // The first block is of the longest length and has a few notes; the ones after it come in
    // every length and up to 2000 events, the last with 10000.
    auto midi = streams[0];
    plugin->processBlock (buffer, midi);

    size_t total = 0;
    juce::StringArray blocks;
    constexpr int numBlocks = 400;
    for (int block = 1; block < numBlocks; ++block)
    {
        const bool last = block == numBlocks - 1;
        const int n = block % 5 == 0 || last ? blockSize : length (random);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        auto events = last ? randomMidi (random, hostileBlock, blockSize) : streams[(size_t) block % streams.size()];
        // Only events inside the block: the test MIDI was made for the longest one.
        juce::MidiBuffer inside;
        for (const auto metadata : events)
            if (metadata.samplePosition < n)
                inside.addEvent (metadata.getMessage(), metadata.samplePosition);
        size_t count = 0;
        {
            AllocationCounter counter (library);
            plugin->processBlock (buffer, inside);
            count = counter.count();
        }
        total += count;
        if (count > 0 && blocks.size() < 10)
            blocks.add (juce::String (block) + " (" + juce::String (n) + " samples): " + juce::String ((int) count));
    }
    EXPECT_EQ (total, 0u) << "allocations in blocks " << blocks.joinIntoString (", ");
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAllocations, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });
