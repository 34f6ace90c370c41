// A host that sends values that are not numbers, straight to the processor's parameters: each is
// ignored, so every parameter, its raw value and the saved state keep what they held.
#include "plugin/KitProcessor.h"
#include "support/BufferMeasures.h"
#include "support/ExpectedJuceAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    juce::MemoryBlock stateOf (KitProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
}

TEST (NonFiniteValues, EveryParameterKeepsItsLastFiniteValue)
{
    KitProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);

    // A value other than the default first, so that "kept" cannot mean "reset".
    const auto& parameters = processor.getParameters();
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.25f : 0.75f);
    const auto before = stateOf (processor);

    const float badValues[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
    // JUCE's parameters convert a value before anything of ours can see it, and check it then.
    const ExpectedJuceAssertions parametersCheckTheValue { "juce_NormalisableRange.h:253" };
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto* raw = processor.valueTreeState.getRawParameterValue (ranged->getParameterID());
        const float value = parameter->getValue();
        const float plain = raw->load();
        for (const float bad : badValues)
        {
            parameter->setValueNotifyingHost (bad);
            EXPECT_EQ (parameter->getValue(), value) << ranged->getParameterID() << " " << bad;
            EXPECT_EQ (raw->load(), plain) << ranged->getParameterID() << " " << bad;
        }
    }
    EXPECT_EQ (stateOf (processor), before);
#if JUCE_DEBUG
    EXPECT_GT (parametersCheckTheValue.taken(), 0) << "JUCE's assertions are on in this build";
#endif

    juce::MidiBuffer midi;
    for (const auto& pad : processor.kit.pads)
        midi.addEvent (juce::MidiMessage::noteOn (1, pad.defaultNote, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (allFinite (buffer));
}
