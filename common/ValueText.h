#pragma once

#include <juce_core/juce_core.h>

namespace common
{
    /** Nearest integer, halves to the even neighbour. */
    int roundHalfEven (float value);

    /** value with exactly decimals decimal places; with 0 the shortest plain form. */
    juce::String formatDecimals (float value, int decimals);
}
