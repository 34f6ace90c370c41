/*
 * Checks which output channels each pad and the reverb are rendered to, depending on own-output
 * parameters, enabled buses and the size of the buffer. The recording engine keeps the pointers of
 * its last render call, and the tests translate them back into channel indices of the block. It
 * also adds a constant level per pad, so the samples show that the sound arrives on the expected
 * pair and nowhere else.
 */
#include "ProcessorHarness.h"

namespace odachron
{

namespace
{
    constexpr int shime = 3;
    constexpr int mainLeft = 0;
    // Bus 0 is the main output, so a pad's own bus is its index plus one. With all buses enabled
    // and stereo, bus 4 starts at channel 8.
    constexpr int shimeBus = shime + 1;
    constexpr int reverbBus = 9;
}

class Routing : public ProcessorHarness
{
protected:
    void disableBus (int busIndex)
    {
        auto layout = processor.getBusesLayout();
        layout.outputBuses.getReference (busIndex) = juce::AudioChannelSet::disabled();
        // The layout changes only while the processor is released, and it is prepared again before
        // the next block. The next process() call then sizes the buffer from the new channel
        // count.
        processor.releaseResources();
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (sampleRate, blockSize);
    }

    int shimeChannel() const { return engine->channelOf (engine->lastOutputs.left[shime]); }
    int reverbChannel() const { return engine->channelOf (engine->lastOutputs.reverbLeft); }

    void expectOnlyOn (int left, float level)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            EXPECT_FLOAT_EQ (buffer.getSample (ch, 10), ch == left || ch == left + 1 ? level : 0.0f) << ch;
    }
};

TEST_F (Routing, EverythingPlaysThroughMainByDefault)
{
    engine->reverbLevel = 0.5f;
    click ({ shime });
    EXPECT_EQ (shimeChannel(), mainLeft);
    EXPECT_EQ (reverbChannel(), mainLeft);
    // Pad 3 has marker level 0.04 and the reverb adds 0.5 on the same pair, giving 0.54.
    expectOnlyOn (mainLeft, 0.54f);
}

TEST_F (Routing, OwnOutputPlaysOnlyOnItsEnabledBus)
{
    setParameter ("shimeOwnOut", 1.0f);
    click ({ shime });
    EXPECT_EQ (shimeChannel(), 2 * shimeBus);
    expectOnlyOn (2 * shimeBus, 0.04f);
    EXPECT_TRUE (processor.isOutputBusActive (shime));
}

TEST_F (Routing, OwnOutputOnADisabledBusPlaysThroughMain)
{
    setParameter ("shimeOwnOut", 1.0f);
    setParameter ("kachiOwnOut", 1.0f);
    disableBus (shimeBus);
    // The argument is the pad index, not the bus index, although the bus disabled above is number
    // 4.
    EXPECT_FALSE (processor.isOutputBusActive (shime));
    click ({ shime, shime + 1 });
    EXPECT_EQ (shimeChannel(), mainLeft);
    EXPECT_EQ (engine->channelOf (engine->lastOutputs.left[shime + 1]), 2 * shimeBus); // Kachi moved up
}

TEST_F (Routing, ReverbFollowsItsOwnOutputAndBus)
{
    engine->reverbLevel = 0.5f;
    setParameter ("reverbOwnOut", 1.0f);
    process();
    EXPECT_EQ (reverbChannel(), 2 * reverbBus);
    expectOnlyOn (2 * reverbBus, 0.5f);

    disableBus (reverbBus);
    process();
    EXPECT_EQ (reverbChannel(), mainLeft);
    expectOnlyOn (mainLeft, 0.5f);
}

TEST_F (Routing, BusBeyondTheBufferPlaysThroughMain)
{
    setParameter ("shimeOwnOut", 1.0f);
    processor.padPressMask.fetch_or (1u << shime);
    // Nine channels are 0 to 8, so the pair 8 and 9 is incomplete and the pad must fall back to
    // main.
    process ({}, blockSize, 2 * shimeBus + 1); // the bus's right channel is missing
    EXPECT_EQ (shimeChannel(), mainLeft);
}

TEST_F (Routing, BufferWithoutStereoMainRendersNothing)
{
    processor.padPressMask.fetch_or (1u << shime);
    // The press still reaches the engine although nothing is rendered. It is used up by this
    // block, so the next one logs no call.
    EXPECT_EQ (process ({}, blockSize, 1), (std::vector<std::string> { "trigger 3 v0 living 0.900 +0" }));
    EXPECT_EQ (process ({}, blockSize, 0), (std::vector<std::string> {}));
}

} // namespace odachron
