/*
 * Proves that processBlock makes no heap allocation on the calling thread while parameters, pad
 * clicks and tempo change around it. A first test checks the counter itself, because a counter
 * stuck at zero would let the second test pass without proving anything. That second test builds
 * its MIDI streams and buffer up front, changes the processor's state between blocks, and opens a
 * fresh counter just around each processBlock call.
 */
#include "support/AllocationCounter.h"
#include "ProcessorHarness.h"

#include <random>

namespace odachron
{

TEST (AllocationCounter, SeesHeapAllocationsOnThisThread)
{
    AllocationCounter counter;
    std::vector<int> numbers (100);
    juce::HeapBlock<float> samples (100);
    // Makes both pointers look used, so the optimiser cannot drop the two allocations and leave
    // nothing to count.
    asm volatile ("" : : "r"(numbers.data()), "r"(samples.get()) : "memory");
    EXPECT_GE (counter.count(), 2u);
}

namespace
{
    /** One block's worth of MIDI: notes across the whole range (mapped, unmapped, Keys),
        note offs, velocity 0, controllers including all notes off, a long SysEx, and events
        past the block's end. */
    juce::MidiBuffer denseMidi (std::mt19937& random, int blockSize)
    {
        juce::MidiBuffer midi;
        // Positions reach 40 samples past the block: with 256 samples they run from 0 to 296, so
        // some events can fall outside the audio being rendered.
        std::uniform_int_distribution<int> position (0, blockSize + 40), note (0, 127), velocity (0, 127);
        for (int i = 0; i < 48; ++i)
        {
            const int channel = 1 + i % 16;
            switch (i % 6)
            {
                case 0: case 1: case 2:
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note (random), (juce::uint8) velocity (random)), position (random));
                    break;
                case 3: midi.addEvent (juce::MidiMessage::noteOff (channel, note (random)), position (random)); break;
                // Eight of the 48 events land here, alternating by i: 4, 16, 28 and 40 send
                // controller 123, while 10, 22, 34 and 46 send controller 7.
                case 4: midi.addEvent (juce::MidiMessage::controllerEvent (channel, i % 12 == 4 ? 123 : 7, 64), position (random)); break;
                default: midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + i), position (random)); break;
            }
        }
        std::array<juce::uint8, 64> sysex {};
        midi.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), position (random));
        midi.addEvent (juce::MidiMessage::allControllersOff (1), blockSize / 2);
        midi.addEvent (juce::MidiMessage::allSoundOff (3), blockSize - 1);
        return midi;
    }
}

// Runs with the engine the processor builds for itself, so it keeps covering the real engine.
TEST (RealTimeSafety, ProcessBlockAllocatesNothingFromTheFirstBlockOn)
{
    constexpr int blockSize = 256;
    constexpr int numBlocks = 400;
    KitProcessor processor;
    FixedPlayHead playHead;
    playHead.bpm = 140.0;
    processor.setPlayHead (&playHead);
    // No warm-up block follows, so block 0 is already counted and lazy setup inside processBlock
    // would fail the test.
    processor.prepareToPlay (48000.0, blockSize);

    std::mt19937 random (7);
    std::vector<juce::MidiBuffer> streams;
    for (int i = 0; i < 16; ++i)
        streams.push_back (denseMidi (random, blockSize));
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);

    auto set = [&processor] (const char* id, float normalised)
    {
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (normalised);
    };

    const auto& pads = processor.kit.pads;
    for (int block = 0; block < numBlocks; ++block)
    {
        // Between blocks, as a host and the editor would: mutes, own outputs, level, clicks, learn, Keys.
        const auto& pad = pads[(size_t) block % pads.size()];
        // The periods 3, 5 and 7 share no factor, so the mute and the two own-output switches meet
        // in every combination within 105 blocks.
        set (pad.muteParamId, block % 3 == 0 ? 1.0f : 0.0f);
        set (pad.ownOutParamId, block % 5 < 2 ? 1.0f : 0.0f);
        set ("reverbOwnOut", block % 7 < 3 ? 1.0f : 0.0f);
        set ("output", (float) (block % 11) / 10.0f);
        processor.padPressMask.fetch_or ((uint32_t) random());
        processor.padReleaseMask.fetch_or ((uint32_t) random());
        processor.learnPad = block % 13 == 0 ? (int) ((size_t) block % pads.size()) : -1;
        processor.keysPad = block % 17 < 8 ? 3 : -1;
        playHead.bpm = block % 19 == 0 ? std::nullopt : std::optional<double> (60.0 + block % 120);

        auto& midi = streams[(size_t) block % streams.size()];
        // Opened only now because the setup above may allocate; that work belongs to the host or
        // editor side and must not count against the block.
        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counter.count(), 0u) << "block " << block;
    }
    // The play head is declared after the processor and so destroyed before it; clearing the
    // pointer keeps the processor from outliving what it points to.
    processor.setPlayHead (nullptr);
}

} // namespace odachron
