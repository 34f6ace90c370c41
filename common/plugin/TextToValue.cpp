/*
 * Turns typed text into a parameter value by trying three readings in turn. numberInUnit comes
 * first because it is cheap and exact; valueShownAs then writes out the steps of the range and
 * compares texts; last comes whatever leading number JUCE finds. valueFromTypedText runs this
 * chain and clamps the result.
 */
#include "common/plugin/TextToValue.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace common
{
    namespace
    {
        juce::String squeezed (const juce::String& text)
        {
            return text.removeCharacters (" \t").toLowerCase();
        }

        /** A unit that shows a parameter's values scaled: kHz for Hz, s for ms. */
        struct ScaledUnit
        {
            const char* label;
            const char* unit;
            // Multiplies the typed number to reach the parameter's unit.
            double factor;
        };
        constexpr ScaledUnit scaledUnits[] { { "Hz", "kHz", 1000.0 }, { "ms", "s", 1000.0 } };
    }

    std::optional<double> numberInUnit (const juce::String& text, const juce::String& label)
    {
        const auto trimmed = text.trim();
        const char* start = trimmed.toRawUTF8();
        char* end = nullptr;
        const double number = std::strtod (start, &end);
        if (end == start || ! std::isfinite (number))
            return std::nullopt;
        const auto unit = juce::String::fromUTF8 (end).trim();
        // Text left after the number must be a known unit. "1/8" parses as 1 with "/8" over, so it
        // is refused here and can still match a displayed text.
        if (unit.isEmpty() || (label.isNotEmpty() && unit.equalsIgnoreCase (label)))
            return number;
        for (const auto& scaled : scaledUnits)
            if (label == scaled.label && unit.equalsIgnoreCase (scaled.unit))
                return number * scaled.factor;
        return std::nullopt;
    }

    std::optional<float> valueShownAs (const juce::NormalisableRange<float>& range,
                                       const std::function<juce::String (float)>& toText, const juce::String& text)
    {
        const auto wanted = squeezed (text);
        if (range.interval <= 0.0f || wanted.isEmpty())
            return std::nullopt;
        // Adding a half before the floor rounds to the nearest count, since float division may
        // land just under a whole number.
        const auto steps = (juce::int64) std::floor ((range.end - range.start) / range.interval + 0.5f);
        if (steps > 1000000)
            return std::nullopt;
        std::vector<float> matches;
        for (juce::int64 step = 0; step <= steps; ++step)
        {
            // The cap matters when the step doesn't divide the range: 0 to 10 in steps of 4 gives
            // 0, 4, 8 and 10.
            const float value = std::min (range.end, range.start + (float) step * range.interval);
            if (squeezed (toText (value)) == wanted)
                matches.push_back (value);
        }
        if (matches.empty())
            return std::nullopt;
        // Of four matches this takes the third, of three the second.
        return matches[matches.size() / 2];
    }

    float valueFromTypedText (const juce::NormalisableRange<float>& range, const juce::String& label,
                              const std::function<juce::String (float)>& toText, const juce::String& text)
    {
        double value = 0.0;
        if (const auto number = numberInUnit (text, label))
            value = *number;
        else if (const auto shown = valueShownAs (range, toText, text))
            value = *shown;
        else
        {
            // Reached by text such as "20 foo", which gives 20.
            value = text.getDoubleValue();
            if (! std::isfinite (value))
                value = range.start;
        }
        return (float) juce::jlimit ((double) range.start, (double) range.end, value);
    }
}
