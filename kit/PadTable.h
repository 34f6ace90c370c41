#pragma once

#include "kit/KitTypes.h"

#include <juce_core/juce_core.h>

/** The static pad table the kit record, the parameter layout and the engine derive from. */
const std::vector<PadDefinition>& padTable();

/** Index of the pad with this id or name in the pad table, ignoring case; -1 when there is none. */
int padIndexOf (const juce::String& idOrName);

/** The seven sound parameters shared by the membrane drums. */
std::vector<ParamSpec> membraneParams (float tuneMin, float tuneMax, float tuneDefault,
                                       float skinDefault, float stickDefault, float bodyDefault,
                                       float playersDefault, float spreadDefault);

/** Appends (pad id + kind name, value) to a preset's value list. */
void setPadValue (std::vector<PresetValue>& values, int pad, int kind, float value);

/** The built-in presets, in the order they are written. */
std::vector<FactoryPreset> makeFactoryPresets();
