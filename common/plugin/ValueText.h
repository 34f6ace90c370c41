#pragma once

#include <juce_core/juce_core.h>

namespace common
{
    /** Nearest integer, halves to the even neighbour. */
    int roundHalfEven (float value);

    /** value with exactly decimals decimal places; with 0 the shortest plain form. */
    juce::String formatDecimals (float value, int decimals);

    /** "440 Hz" below 1000, "2.5 kHz" from 1000 on, or topText (when given) from max - 1 on. */
    juce::String hertzText (float value, float max, const char* topText);

    /** "C" near the centre, else "L30" or "R45". */
    juce::String panText (float value);

    /** "Off" below 1 ms, else "150 ms"; from 1000 ms on "1.50 s" when seconds is set. */
    juce::String offOrTimeText (float milliseconds, bool seconds);
}
