#pragma once

#include "kit/KitTypes.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One parameter of the kit as hosts, presets and the engine know it: its ID, its name, the pad
    it belongs to (-1 for a master parameter), its description row and its default in its own
    units. */
struct KitParameter
{
    const char* id = "";   // interned: stays valid for the whole process
    juce::String name;
    int pad = -1;
    const ParamSpec* spec = nullptr;
    float defaultValue = 0.0f;
};

/** Every parameter of the kit in host order: each pad's sound parameters, then its fixed ones,
    then the master parameters. Built from the pad table and common/ParameterScheme.h on first
    use; the parameter layout, the engine's parameter cache and the tests all read this. */
const std::vector<KitParameter>& kitParameters();

/** The kit's parameter with this ID; nullptr when there is none. */
const KitParameter* kitParameter (std::string_view id);

/** Checks a preset value against the table: a parameter the kit has, a value within its range.
    Anything else is a fault in the kit's data: it throws std::logic_error, so the kit fails at
    start-up in every build. */
void checkPresetValue (const PresetValue& value);
