#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace common
{
    /** A finite number, alone or followed by the unit label (any case), or by its scaled form:
        "2.5 kHz" is 2500 for a label "Hz", "1.5 s" is 1500 for "ms". */
    std::optional<double> numberInUnit (const juce::String& text, const juce::String& label);

    /** The step of the range whose text, as toText writes it, reads as text (any case, spaces
        ignored): "L20", "Off", "1/8". Of several steps that read alike, the middle one. Nothing
        for a range without steps or with more than a million of them. */
    std::optional<float> valueShownAs (const juce::NormalisableRange<float>& range,
                                       const std::function<juce::String (float)>& toText, const juce::String& text);

    /** What a text typed into a host's parameter field means: a number in the unit (or its
        scaled form), else a text the parameter itself shows, else the leading number; always
        inside the range. */
    float valueFromTypedText (const juce::NormalisableRange<float>& range, const juce::String& label,
                              const std::function<juce::String (float)>& toText, const juce::String& text);
}
