#include "ParameterSettings.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace odachron
{

namespace
{
    juce::String squeezed (const juce::String& text)
    {
        return text.removeCharacters (" \t").toLowerCase();
    }

    juce::String shownText (const juce::RangedAudioParameter& parameter, float value)
    {
        return parameter.getText (parameter.convertTo0to1 (value), 64);
    }

    juce::String withUnit (double value, const juce::String& label)
    {
        return plainNumber (value) + (label.isNotEmpty() ? " " + label : juce::String());
    }

    /** A unit that shows a parameter's values scaled: kHz for Hz, s for ms. */
    struct ScaledUnit
    {
        const char* label;
        const char* unit;
        double factor;
    };
    constexpr ScaledUnit scaledUnits[] { { "Hz", "kHz", 1000.0 }, { "ms", "s", 1000.0 } };

    /** A finite number, alone or followed by the parameter's unit (or a scaled form of it). */
    std::optional<double> numberInUnit (const juce::String& text, const juce::String& label)
    {
        const auto trimmed = text.trim();
        const char* start = trimmed.toRawUTF8();
        char* end = nullptr;
        const double number = std::strtod (start, &end);
        if (end == start || ! std::isfinite (number))
            return std::nullopt;
        const auto unit = juce::String::fromUTF8 (end).trim();
        if (unit.isEmpty() || (label.isNotEmpty() && unit.equalsIgnoreCase (label)))
            return number;
        for (const auto& scaled : scaledUnits)
            if (label == scaled.label && unit.equalsIgnoreCase (scaled.unit))
                return number * scaled.factor;
        return std::nullopt;
    }

    /** The step of the parameter's range that shows as text (any case, spaces ignored); of
        several steps that show alike, the middle one. */
    std::optional<float> valueShownAs (const juce::RangedAudioParameter& parameter, const juce::String& text)
    {
        const auto& range = parameter.getNormalisableRange();
        const auto wanted = squeezed (text);
        if (range.interval <= 0.0f || wanted.isEmpty())
            return std::nullopt;
        const auto steps = (juce::int64) std::floor ((range.end - range.start) / range.interval + 0.5f);
        if (steps > 1000000)
            return std::nullopt;
        std::vector<float> matches;
        for (juce::int64 step = 0; step <= steps; ++step)
        {
            const float value = std::min (range.end, range.start + (float) step * range.interval);
            if (squeezed (shownText (parameter, value)) == wanted)
                matches.push_back (value);
        }
        if (matches.empty())
            return std::nullopt;
        return matches[matches.size() / 2];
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
        if (! numberInUnit (first, label) || ! numberInUnit (last, label))
            text << ", shown " << first << " to " << last;
        return text;
    }
}

juce::String plainNumber (double value)
{
    if (value == 0.0)
        return "0";
    return juce::String (value, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

std::optional<float> parameterValueFromText (const juce::RangedAudioParameter& parameter, const juce::String& value,
                                             juce::String& error)
{
    const auto id = parameter.getParameterID();
    const auto& range = parameter.getNormalisableRange();
    if (const auto number = numberInUnit (value, parameter.getLabel()))
    {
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
    if (equals <= 0)
        return "malformed setting '" + setting + "' (expected <parameterId>=<value>)";

    const auto id = setting.substring (0, equals).trim();
    const auto text = setting.substring (equals + 1);
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return "unknown parameter ID '" + id + "'";

    juce::String error;
    const auto requested = parameterValueFromText (*parameter, text, error);
    if (! requested)
        return error;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (*requested));
    const float applied = parameter->convertFrom0to1 (parameter->getValue());
    const double tolerance = 1.0e-5 * std::max (1.0, (double) std::abs (*requested));
    if (std::abs ((double) applied - *requested) > tolerance)
        warning = id + "=" + text.trim() + " was set to " + plainNumber (applied) + ", shown as "
                  + shownText (*parameter, applied) + " (the parameter's step)";
    return {};
}

} // namespace odachron
