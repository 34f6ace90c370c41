/*
 * Formats parameter values as the texts shown to the user. The functions keep no state; the
 * parameter builders wrap them, and typed text is matched against their output, so a change of
 * wording also changes what can be typed.
 */
#include "common/plugin/ValueText.h"

#include <cmath>

namespace common
{
    int roundHalfEven (float value)
    {
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return (int) std::nearbyint (value);
    }

    juce::String formatDecimals (float value, int decimals)
    {
        if (decimals > 0)
            return juce::String (value, decimals);
        // Whole values print through an integer, so 12.0 reads "12"; the bound keeps the cast
        // within range.
        if (value == std::floor (value) && std::abs (value) < 1.0e9f)
            return juce::String ((juce::int64) value);
        return juce::String (value);
    }

    juce::String hertzText (float value, float max, const char* topText)
    {
        if (topText != nullptr && value >= max - 1.0f)
            return topText;
        if (value >= 1000.0f)
            return juce::String (value / 1000.0f, 1) + " kHz";
        return juce::String (roundHalfEven (value)) + " Hz";
    }

    juce::String panText (float value)
    {
        const float magnitude = std::abs (value);
        if (magnitude < 0.5f)
            return "C";
        return juce::String (value < 0.0f ? "L" : "R") + juce::String (roundHalfEven (magnitude));
    }

    juce::String offOrTimeText (float milliseconds, bool seconds)
    {
        if (milliseconds < 1.0f)
            return "Off";
        if (seconds && milliseconds >= 1000.0f)
            return juce::String (milliseconds / 1000.0f, 2) + " s";
        return juce::String (roundHalfEven (milliseconds)) + " ms";
    }
}
