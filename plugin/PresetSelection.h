#pragma once

#include "plugin/KitProcessor.h"

namespace odachron
{

/** Loads a preset into the processor: a name as the preset manager lists it
    ("Factory/Trailer Taiko"), or else the path of a preset file. Returns an error message,
    empty on success. */
juce::String selectPreset (KitProcessor& processor, const juce::String& nameOrPath);

} // namespace odachron
