#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Applies "parameterId=value" (the value in the parameter's own units) to a parameter tree
    the way a host would: through the parameter, clamped and snapped to its range and step.
    Returns an error message, empty on success; warning receives a note when the value the
    parameter took differs from the one asked for. */
juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& state, const juce::String& setting,
                                    juce::String& warning);
