#include "common/plugin/ParameterBuilders.h"

#include "common/plugin/TextToValue.h"
#include "common/plugin/ValueText.h"

#include <optional>

namespace odachron
{

namespace common
{
    void floatParameter (ParameterList& params, const char* id, const juce::String& name,
                         juce::NormalisableRange<float> range, float defaultValue,
                         const juce::String& label, ValueToText toText)
    {
        // A host's text field takes what the parameter shows, and numbers in its unit.
        auto fromText = [range, label, toText] (const juce::String& text)
        {
            return valueFromTypedText (range, label, [&toText] (float value) { return toText (value, 64); }, text);
        };
        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, name, range, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (std::move (toText))
                .withValueFromStringFunction (std::move (fromText))));
    }

    void number (ParameterList& params, const char* id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue, const char* suffix,
                 int decimals, bool showPlus)
    {
        const juce::String unit (suffix);
        floatParameter (params, id, name, range, defaultValue, unit,
                        [unit, decimals, showPlus] (float value, int)
                        {
                            juce::String text = (showPlus && value > 0.0f) ? "+" : "";
                            text << formatDecimals (value, decimals);
                            if (unit.isNotEmpty())
                                text << " " << unit;
                            return text;
                        });
    }

    juce::NormalisableRange<float> normalisable (ValueRange range)
    {
        return { range.min, range.max, range.interval, range.skew };
    }

    void percent (ParameterList& params, const char* id, const juce::String& name, float defaultValue)
    {
        number (params, id, name, normalisable (percentRange()), defaultValue, "%", 0, false);
    }

    void decibels (ParameterList& params, const char* id, const juce::String& name, float defaultValue)
    {
        number (params, id, name, { -24.0f, 6.0f, 0.1f, 1.0f }, defaultValue, "dB", 1, false);
    }

    void milliseconds (ParameterList& params, const char* id, const juce::String& name,
                       float min, float max, float defaultValue, float skew)
    {
        const auto range = millisecondsRange (min, max, skew);
        number (params, id, name, normalisable (range), defaultValue, "ms", range.interval < 1.0f ? 1 : 0, false);
    }

    void hertz (ParameterList& params, const char* id, const juce::String& name,
                float min, float max, float defaultValue, float skew, const char* topText)
    {
        const std::optional<juce::String> top = topText != nullptr ? std::optional<juce::String> (topText) : std::nullopt;
        floatParameter (params, id, name, normalisable (hertzRange (min, max, skew)), defaultValue, "Hz",
                        [max, top] (float value, int)
                        { return hertzText (value, max, top.has_value() ? top->toRawUTF8() : nullptr); });
    }

    void toggle (ParameterList& params, const char* id, const juce::String& name, bool defaultValue)
    {
        params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
    }

    void choice (ParameterList& params, const char* id, const juce::String& name,
                 const juce::StringArray& choices, int defaultIndex)
    {
        params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name,
                                                                        choices, defaultIndex));
    }

    void ofUnit (ParameterList& params, const char* id, const juce::String& name, ParamUnit unit,
                 ValueRange range, float defaultValue)
    {
        switch (unit)
        {
            case ParamUnit::percent:
                percent (params, id, name, defaultValue);
                break;
            case ParamUnit::decibels:
                decibels (params, id, name, defaultValue);
                break;
            case ParamUnit::pan:
                floatParameter (params, id, name, normalisable (range), defaultValue, "",
                                [] (float value, int) { return panText (value); });
                break;
            case ParamUnit::fadeTime:
                floatParameter (params, id, name, normalisable (range), defaultValue, "ms",
                                [] (float value, int) { return offOrTimeText (value, true); });
                break;
            case ParamUnit::gateTime:
                floatParameter (params, id, name, normalisable (range), defaultValue, "ms",
                                [] (float value, int) { return offOrTimeText (value, false); });
                break;
            case ParamUnit::toggle:
                toggle (params, id, name, defaultValue > 0.5f);
                break;
        }
    }
}

} // namespace odachron
