/*
 * Rounds floats to integers and formats them as text.
 */
#include "common/ValueText.h"

#include <cmath>

namespace common
{
    int roundHalfEven (float value)
    {
        // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5
        // gives 4.
        return (int) std::nearbyint (value);
    }

    juce::String formatDecimals (float value, int decimals)
    {
        if (decimals > 0)
            return juce::String (value, decimals);
        // The bound keeps the cast within int64 range.
        if (value == std::floor (value) && std::abs (value) < 1.0e9f)
            return juce::String ((juce::int64) value);
        return juce::String (value);
    }
}
