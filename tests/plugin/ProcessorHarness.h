#pragma once

#include "plugin/FixedPlayHead.h"
#include "plugin/KitProcessor.h"
#include "support/SetParameter.h"
#include "RecordingEngine.h"

#include <gtest/gtest.h>

namespace odachron
{

/** A prepared processor whose live engine is a RecordingEngine, driven block by block. */
class ProcessorHarness : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    ProcessorHarness()
    {
        auto recording = std::make_unique<RecordingEngine>();
        engine = recording.get();
        processor.replaceEngine (std::move (recording));
        processor.prepareToPlay (sampleRate, blockSize);
        engine->updates = 0; // count the snapshots the blocks take
    }

    /** Runs one block and returns the engine calls it made. */
    std::vector<std::string> process (const juce::MidiBuffer& midi = {}, int numSamples = blockSize,
                                      int numChannels = -1)
    {
        buffer.setSize (numChannels < 0 ? processor.getTotalNumOutputChannels() : numChannels, numSamples);
        buffer.clear();
        engine->setBlock (buffer);
        engine->log.clear();
        auto events = midi;
        processor.processBlock (buffer, events);
        return engine->log;
    }

    void setParameter (const char* id, float plainValue) { odachron::setParameter (processor, id, plainValue); }

    static juce::MidiBuffer noteOn (int note, int velocity, int position)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), position);
        return midi;
    }

    /** Strikes pads as editor clicks do, then runs one block. */
    void click (std::initializer_list<int> pads)
    {
        for (const int pad : pads)
            processor.padPressMask.fetch_or (1u << pad);
        process();
    }

    int hits (int pad) const { return processor.hitCounters[(size_t) pad].load(); }

    KitProcessor processor;
    RecordingEngine* engine = nullptr;
    juce::AudioBuffer<float> buffer;
};

} // namespace odachron
