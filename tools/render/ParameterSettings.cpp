#include "ParameterSettings.h"

#include "CommandLine.h"

#include <cmath>

juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& state, const juce::String& setting,
                                    juce::String& warning)
{
    warning = {};
    const int equals = setting.indexOfChar ('=');
    if (equals <= 0)
        return "malformed setting '" + setting + "' (expected <parameterId>=<value>)";

    const auto id = setting.substring (0, equals).trim();
    const auto text = setting.substring (equals + 1);
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return "unknown parameter ID '" + id + "'";

    const auto requested = parseNumber (text);
    if (! requested)
        return "malformed value '" + text + "' for " + id;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *requested));
    const double applied = parameter->convertFrom0to1 (parameter->getValue());
    const double tolerance = 1.0e-5 * std::max (1.0, std::abs (*requested));
    if (std::abs (applied - *requested) > tolerance)
        warning = id + "=" + text.trim() + " was set to " + juce::String (applied, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".")
                  + " (the parameter's range and step)";
    return {};
}
