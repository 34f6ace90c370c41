#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameter state that loading a preset or a plug-in state hands to the parameter tree,
    and the copy that saving writes out. */
namespace common
{
    /** Replaces the tree's state with what document says about the tree's own parameters, and
        nothing else: the root properties, then one PARAM child per parameter ID, from the
        document's first PARAM child with that ID, in document order. A value comes over when
        it is a finite number, clamped to the parameter's range; any other value, and a missing
        one, gives the parameter its default. Children of other types (NOTES, or anything
        carrying an "id"), unknown IDs and repeats stay behind.
        Afterwards every parameter holds the normalised form of its restored value, toggles
        included (JUCE keeps a toggle's raw value, and its restore skips a toggle whose snapped
        value already matches), and every parameter is announced to the host, changed or not:
        an LV2 host otherwise keeps showing the raw value it last sent for a parameter whose
        snapped value the restore left as it was. */
    void applyParameterState (juce::AudioProcessorValueTreeState& tree, const juce::ValueTree& document);

    /** A copy of the tree's state for writing, with any value that is not a finite number
        replaced by the parameter's default. */
    juce::ValueTree parameterStateForSaving (juce::AudioProcessorValueTreeState& tree);
}
