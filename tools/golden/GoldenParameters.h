#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

/** Everything a host sees of the parameters, one line per parameter in host order: ID, name,
    unit label, range, default, steps, whether discrete or boolean, the value texts at several
    positions and the value read back from each text; the controls of every editor page with
    their labels and tooltips; then the bytes of a fresh processor's
    state and of its state under each factory preset. Kept in parameters.txt beside the golden
    renders, so that a change to how the parameters are described shows in one diff. */
juce::String describeParameters();

} // namespace odachron
