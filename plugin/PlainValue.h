#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace odachron
{

/** Sets a parameter in its own units (Hz, %, ms, dB, choice index, 0/1) the way a host does,
    through its normalised value: clamped, snapped and announced to listeners. False when the
    tree has no parameter with this ID. */
inline bool setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

} // namespace odachron
