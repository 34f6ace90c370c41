#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace common
{
    /** Removes every PARAM child's "value" that is not a finite number ("nan", "inf", text),
        so the parameter tree gives that parameter its default instead. */
    void dropNonFiniteParamValues (juce::ValueTree& state);
}
