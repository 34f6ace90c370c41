#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace odachron
{

/** JUCE's parameter tree copies its parameters' values into its ValueTree on a timer of its
    own (10 Hz, slowing to 2 Hz while nothing moves), and each tick wakes JUCE's timer thread
    and the message thread about five times. Nothing reads that ValueTree but through
    copyState(), which copies the values in first (saved state and presets), and the editor's
    controls follow the parameters themselves, so the timer may rest while the editor is open
    (JUCE's way stays where no editor is). Running again, it copies in what moved meanwhile at
    its first tick. Message thread only. */
void setParameterTreeFlushing (juce::AudioProcessorValueTreeState& tree, bool shouldRun);

bool isParameterTreeFlushing (juce::AudioProcessorValueTreeState& tree);

} // namespace odachron
