/*
 * Builds JUCE parameters and appends them to a caller's ParameterList. addParameter picks a
 * builder from the spec's type; the numeric builders settle range, unit and text, then end in
 * floatParameter, directly or through number. That function pairs the value-to-text function with
 * a text-to-value function made from the same range, unit and text, so a host's text field can
 * read back what the parameter displays. Toggles and choices bypass it and use JUCE's own classes.
 * The list's order is the order of the calls.
 */
#include "common/plugin/ParameterBuilders.h"

#include "common/plugin/TextToValue.h"
#include "common/plugin/ValueText.h"

#include <optional>

namespace common
{
    void floatParameter (ParameterList& params, const char* id, const juce::String& name,
                         juce::NormalisableRange<float> range, float defaultValue,
                         const juce::String& label, ValueToText toText)
    {
        // A host's text field takes what the parameter shows, and numbers in its unit.
        auto fromText = [range, label, toText] (const juce::String& text)
        {
            // The 64 fills the maximumLength argument of ValueToText; the text functions built in
            // this file ignore it and return their full text.
            return valueFromTypedText (range, label, [&toText] (float value) { return toText (value, 64); }, text);
        };
        // fromText already holds its own copy of toText, so moving toText here is fine; building
        // fromText after the move would capture an emptied function. The 1 in the ParameterID is
        // JUCE's version hint.
        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 1 }, name, range, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (std::move (toText))
                .withValueFromStringFunction (std::move (fromText))));
    }

    void number (ParameterList& params, const char* id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue, const char* suffix,
                 int decimals, bool showPlus)
    {
        // The text function lives as long as the parameter, so it captures an owned string and not
        // the caller's suffix pointer.
        const juce::String unit (suffix);
        floatParameter (params, id, name, range, defaultValue, unit,
                        [unit, decimals, showPlus] (float value, int)
                        {
                            // Only values above zero get the plus; a negative one brings its own
                            // minus from formatDecimals. With showPlus, one decimal and "st", 3
                            // reads "+3.0 st" and 0 reads "0.0 st".
                            juce::String text = (showPlus && value > 0.0f) ? "+" : "";
                            text << formatDecimals (value, decimals);
                            if (unit.isNotEmpty())
                                text << " " << unit;
                            return text;
                        });
    }

    juce::NormalisableRange<float> normalisable (ValueRange range)
    {
        // The order is JUCE's: start, end, interval, skew.
        return { range.min, range.max, range.interval, range.skew };
    }

    void percent (ParameterList& params, const char* id, const juce::String& name, float defaultValue)
    {
        number (params, id, name, normalisable (percentRange()), defaultValue, "%", 0, false);
    }

    void decibels (ParameterList& params, const char* id, const juce::String& name, float defaultValue)
    {
        // The range is fixed here at -24 to 6 dB in steps of 0.1 without skew, so a decibel row's
        // own min and max have no effect on the parameter.
        number (params, id, name, { -24.0f, 6.0f, 0.1f, 1.0f }, defaultValue, "dB", 1, false);
    }

    void milliseconds (ParameterList& params, const char* id, const juce::String& name,
                       float min, float max, float defaultValue, float skew)
    {
        // The step millisecondsRange picks also decides the decimals: a step of 0.1 shows "12.3
        // ms", a step of 1 shows "12 ms". Fewer decimals than the step needs would make
        // neighbouring values read alike.
        const auto range = millisecondsRange (min, max, skew);
        number (params, id, name, normalisable (range), defaultValue, "ms", range.interval < 1.0f ? 1 : 0, false);
    }

    void hertz (ParameterList& params, const char* id, const juce::String& name,
                float min, float max, float defaultValue, float skew, const char* topText)
    {
        // Copies topText, because the text function outlives this call. The optional keeps "no top
        // text" distinct, so hertzText still receives a null pointer in that case.
        const std::optional<juce::String> top = topText != nullptr ? std::optional<juce::String> (topText) : std::nullopt;
        // The raw pointer stays valid during the call because the lambda owns the string behind
        // it, and hertzText returns a string of its own.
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

    void addParameter (ParameterList& params, const char* id, const juce::String& name, const ParamSpec& spec,
                       float defaultValue)
    {
        // Used by the cases that pass a range on; hertz and milliseconds work theirs out from min,
        // max and skew, and percent and decibels have fixed ones.
        const auto range = normalisable (rangeOf (spec));
        // There is no default case: a ParamType without a case here would add no parameter to the
        // list.
        switch (spec.type)
        {
            case ParamType::hertz:
                hertz (params, id, name, spec.min, spec.max, defaultValue, spec.skew);
                break;
            case ParamType::semitones:
                number (params, id, name, range, defaultValue, "st", 1, false);
                break;
            case ParamType::milliseconds:
                milliseconds (params, id, name, spec.min, spec.max, defaultValue, spec.skew);
                break;
            case ParamType::percent:
                percent (params, id, name, defaultValue);
                break;
            case ParamType::count:
                number (params, id, name, range, defaultValue, "", 0, false);
                break;
            case ParamType::choice:
                // The spec's default is a float holding an index into choices, so 2.0 selects the
                // third entry; the cast drops any fraction.
                choice (params, id, name, juce::StringArray (spec.choices.data(), (int) spec.choices.size()),
                        (int) defaultValue);
                break;
            case ParamType::toggle:
                // A default of 1 means on and 0 means off; exactly 0.5 counts as off.
                toggle (params, id, name, defaultValue > 0.5f);
                break;
            case ParamType::decibels:
                decibels (params, id, name, defaultValue);
                break;
            case ParamType::pan:
                floatParameter (params, id, name, range, defaultValue, "", [] (float value, int) { return panText (value); });
                break;
            case ParamType::fadeTime:
                // Long fades switch to seconds: 1500 reads "1.50 s", which typed back is scaled to
                // 1500 because the label is "ms".
                floatParameter (params, id, name, range, defaultValue, "ms",
                                [] (float value, int) { return offOrTimeText (value, true); });
                break;
            case ParamType::gateTime:
                // Gate times stay in milliseconds at any length, so 1500 reads "1500 ms".
                floatParameter (params, id, name, range, defaultValue, "ms",
                                [] (float value, int) { return offOrTimeText (value, false); });
                break;
        }
    }
}
