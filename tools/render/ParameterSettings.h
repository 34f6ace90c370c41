#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace odachron
{

/** Reads value as the parameter's own plain value (the units params lists). Takes every text
    the parameter shows ("2.5 kHz", "L20", "Off", "1.50 s", "On"), a plain number in its unit
    with or without the unit ("2200", "2200Hz", "2.2 kHz", "-3 dB"), a choice's label in any
    case or its index, and on/off, yes/no, true/false or 1/0 for a switch. A value outside
    the parameter's range, or a text it cannot mean, gives nullopt and an error that names the
    range. */
std::optional<float> parameterValueFromText (const juce::RangedAudioParameter& parameter, const juce::String& value,
                                             juce::String& error);

/** Applies "parameterId=value" to a parameter tree the way a host would: through the parameter,
    snapped to its step. The value is read by parameterValueFromText. Returns an error message,
    empty on success; warning receives a note when the value the parameter took differs from the
    one asked for. */
juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& state, const juce::String& setting,
                                    juce::String& warning);

/** value with at most six decimals and no trailing zeros: "2200", "-2.5", "0.25". */
juce::String plainNumber (double value);

} // namespace odachron
