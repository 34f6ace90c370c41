/*
 * Turns a text such as "id=value" into a change of one plug-in parameter and words the errors and
 * notes for it. applyParameterSetting splits the text, has parameterValueFromText read the value,
 * then sets the parameter in normalised form and reads it back. Reading tries a number in the
 * unit, then a text the parameter shows, then a switch word. The first match wins, but a number
 * outside the range ends the search at once.
 */
#include "ParameterSettings.h"

#include "common/plugin/TextToValue.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    juce::String shownText (const juce::RangedAudioParameter& parameter, float value)
    {
        // getText expects a normalised value, so the plain one is converted first; 64 caps the
        // length of the text.
        return parameter.getText (parameter.convertTo0to1 (value), 64);
    }

    juce::String withUnit (double value, const juce::String& label)
    {
        return plainNumber (value) + (label.isNotEmpty() ? " " + label : juce::String());
    }

    std::optional<float> valueShownAs (const juce::RangedAudioParameter& parameter, const juce::String& text)
    {
        return common::valueShownAs (parameter.getNormalisableRange(),
                                     [&parameter] (float value) { return shownText (parameter, value); }, text);
    }

    std::optional<float> switchWord (const juce::RangedAudioParameter& parameter, const juce::String& text)
    {
        if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) == nullptr)
            return std::nullopt;
        const auto word = text.trim().toLowerCase();
        if (word == "yes" || word == "true")
            return 1.0f;
        if (word == "no" || word == "false")
            return 0.0f;
        return std::nullopt;
    }

    /** What the parameter takes, for messages: "35 to 120 Hz", "-100 to 100, shown L100 to R100". */
    juce::String rangeText (const juce::RangedAudioParameter& parameter)
    {
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            return "one of " + choice->choices.joinIntoString (", ") + ", or 0 to " + juce::String (choice->choices.size() - 1);
        if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
            return "on or off, 1 or 0";

        const auto& range = parameter.getNormalisableRange();
        const auto label = parameter.getLabel();
        auto text = plainNumber (range.start) + " to " + withUnit (range.end, label);
        const auto first = shownText (parameter, range.start), last = shownText (parameter, range.end);
        // The shown form is added as soon as either end does not read as a number in the unit.
        if (! common::numberInUnit (first, label) || ! common::numberInUnit (last, label))
            text << ", shown " << first << " to " << last;
        return text;
    }
}

juce::String plainNumber (double value)
{
    if (value == 0.0)
        return "0";
    // Zeros go first and stop at the point, so 2200 passes through "2200.000000" and "2200." and
    // keeps its own zeros.
    return juce::String (value, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

std::optional<float> parameterValueFromText (const juce::RangedAudioParameter& parameter, const juce::String& value,
                                             juce::String& error)
{
    const auto id = parameter.getParameterID();
    const auto& range = parameter.getNormalisableRange();
    if (const auto number = common::numberInUnit (value, parameter.getLabel()))
    {
        // A millionth of the range's width absorbs rounding: for 35 to 120 that is 0.000085, so
        // 120.00005 is accepted and then clamped to 120.
        const double tolerance = 1.0e-6 * (range.end - range.start);
        if (*number < range.start - tolerance || *number > range.end + tolerance)
        {
            error = id + "=" + value.trim() + " is out of range: " + rangeText (parameter);
            return std::nullopt;
        }
        return (float) juce::jlimit ((double) range.start, (double) range.end, *number);
    }
    if (const auto shown = valueShownAs (parameter, value))
        return shown;
    if (const auto word = switchWord (parameter, value))
        return word;

    error = "malformed value '" + value + "' for " + id + ": it takes " + rangeText (parameter);
    return std::nullopt;
}

juce::String applyParameterSetting (juce::AudioProcessorValueTreeState& state, const juce::String& setting,
                                    juce::String& warning)
{
    warning = {};
    const int equals = setting.indexOfChar ('=');
    // Refuses a missing "=" (-1) and an empty ID (0) alike.
    if (equals <= 0)
        return "malformed setting '" + setting + "' (expected <parameterId>=<value>)";

    const auto id = setting.substring (0, equals).trim();
    // Only the first "=" splits, so a later one stays in the value.
    const auto text = setting.substring (equals + 1);
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return "unknown parameter ID '" + id + "'";

    juce::String error;
    const auto requested = parameterValueFromText (*parameter, text, error);
    if (! requested)
        return error;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (*requested));
    // Read back because the parameter may have snapped: with a step of 1, asking for 35.4 gives 35
    // and a warning.
    const float applied = parameter->convertFrom0to1 (parameter->getValue());
    // Relative above 1 and absolute below it: 2200 may be off by 0.022, 0.25 by 0.00001.
    const double tolerance = 1.0e-5 * std::max (1.0, (double) std::abs (*requested));
    if (std::abs ((double) applied - *requested) > tolerance)
        warning = id + "=" + text.trim() + " was set to " + plainNumber (applied) + ", shown as "
                  + shownText (*parameter, applied) + " (the parameter's step)";
    return {};
}
