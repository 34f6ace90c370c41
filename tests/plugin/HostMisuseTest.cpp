// A host that breaks the rules, in process: sample rates no engine can run at, buses changed
// while audio runs, buffers without the main output, blocks with more MIDI than any real one.
#include "plugin/KitProcessor.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace odachron
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** The loudest sample of a few blocks that strike every pad, or NaN if any sample was not finite. */
    float play (KitProcessor& processor, int numChannels = -1)
    {
        // A negative numChannels stands for all output channels of the processor. The buffer is
        // not cleared here or between blocks, so silence has to be written by processBlock itself.
        juce::AudioBuffer<float> buffer (numChannels < 0 ? processor.getTotalNumOutputChannels() : numChannels, blockSize);
        float loudest = 0.0f;
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            // One strike at the start, then 8 x 512 = 4096 samples, about 85 ms at 48 kHz, to let
            // it sound.
            if (block == 0)
                for (const auto& pad : processor.kit.pads)
                    midi.addEvent (juce::MidiMessage::noteOn (1, pad.defaultNote, (juce::uint8) 120), 0);
            processor.processBlock (buffer, midi);
            // NaN is neither equal to nor greater than any number, so this one value fails both
            // the checks for silence and the checks for sound.
            if (! allFinite (buffer))
                return std::numeric_limits<float>::quiet_NaN();
            loudest = std::max (loudest, peak (buffer));
        }
        return loudest;
    }
}

TEST (HostMisuse, AnUnusableSampleRateGivesSilenceUntilTheNextGoodPrepare)
{
    const double rates[] { 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -48000.0, -1.0, 1.0e9 };
    KitProcessor processor;
    for (const double rate : rates)
    {
        processor.prepareToPlay (rate, blockSize);
        EXPECT_EQ (play (processor), 0.0f) << rate;
        processor.releaseResources();

        // The same processor is used for all the rates, so a bad one must leave nothing behind
        // that a good prepare does not put right.
        processor.prepareToPlay (sampleRate, blockSize);
        EXPECT_GT (play (processor), 1.0e-2f) << "after " << rate;
        processor.releaseResources();
    }
    for (const double rate : { 1.0, 8000.0, 768000.0 })
        EXPECT_TRUE (KitProcessor::isUsableSampleRate (rate)) << rate;
}

TEST (HostMisuse, BusesChangeOnlyWhileNotPreparedAndMainStaysOn)
{
    KitProcessor processor;
    // Works on a copy of the current layout with one output bus turned off; nothing changes until
    // setBusesLayout gets it.
    auto withoutBus = [&processor] (int bus)
    {
        auto layout = processor.getBusesLayout();
        layout.outputBuses.getReference (bus) = juce::AudioChannelSet::disabled();
        return layout;
    };
    const auto everything = processor.getBusesLayout();

    processor.prepareToPlay (sampleRate, blockSize);
    // Two ways to the same change, the whole layout and the single bus, and both must be refused
    // while prepared.
    EXPECT_FALSE (processor.setBusesLayout (withoutBus (4)));
    EXPECT_FALSE (processor.getBus (false, 4)->enable (false));
    EXPECT_TRUE (processor.getBusesLayout() == everything) << "nothing changed while prepared";
    EXPECT_TRUE (processor.setBusesLayout (everything)) << "the layout it has is no change";

    processor.releaseResources();
    EXPECT_FALSE (processor.setBusesLayout (withoutBus (0))) << "Main is never disabled";
    EXPECT_FALSE (processor.getBus (false, 0)->enable (false));
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    // The request refused above for bus 4 goes through once resources are released.
    EXPECT_TRUE (processor.setBusesLayout (withoutBus (4)));
    EXPECT_FALSE (processor.getBus (false, 4)->isEnabled());
}

TEST (HostMisuse, BuffersWithoutTheMainPairStaySilent)
{
    KitProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    for (const int channels : { 0, 1 })
        EXPECT_EQ (play (processor, channels), 0.0f) << channels << " channels";
    // A full buffer afterwards shows the narrow ones did not leave the processor stuck.
    EXPECT_GT (play (processor), 1.0e-2f);
}

TEST (HostMisuse, ABlockTakesAtMostItsShareOfMidiAndCountsTheRest)
{
    KitProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    const int extra = 100;
    // Notes 36 and 37 take turns and the offsets wrap at the block length: event 513 is note 37 at
    // sample 1. That keeps all of them inside the block, so the limit alone decides what is
    // dropped.
    for (int i = 0; i < KitProcessor::maxMidiEventsPerBlock + extra; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 2, (juce::uint8) 100), i % blockSize);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.droppedMidiEvents(), extra);
    EXPECT_GT (peak (buffer), 1.0e-2f);
}

} // namespace odachron
