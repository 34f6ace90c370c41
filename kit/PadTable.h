#pragma once

#include "kit/KitTypes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstddef>

/** The rows of the pad table: the pads the engine holds. PadTable.cpp checks at compile time
    that the table has exactly this many rows, so a row added or removed there fails the build
    until this number (and with it every engine array) follows. */
constexpr int kitPadCount = 8;

/** The static pad table the kit record, the parameter layout and the engine derive from. */
const std::vector<PadDefinition>& padTable();

/** Index of the pad with this id or name in the pad table, ignoring case; -1 when there is none. */
int padIndexOf (const juce::String& idOrName);

/** The seven sound parameters shared by the membrane drums. */
std::vector<ParamSpec> membraneParams (float tuneMin, float tuneMax, float tuneDefault,
                                       float skinDefault, float stickDefault, float bodyDefault,
                                       float playersDefault, float spreadDefault);

/** Appends (pad id + kind name, value) to a preset's value list. A padId that is not in the pad
    table, a kind the pad has no parameter of or a value outside the parameter's range is a
    fault in the kit's data: it throws std::logic_error, so the kit fails at start-up in every
    build. */
void setPadValue (std::vector<PresetValue>& values, const char* padId, int kind, float value);

/** The built-in presets, in the order they are written. */
std::vector<FactoryPreset> makeFactoryPresets();

/** Beats the Swell rises for at each of its Length choices, "1 beat" to "4 bars". */
constexpr std::array<int, 5> swellRiseBeatsByLength { 1, 2, 4, 8, 16 };

/** The rise in beats for a Length choice index; indices outside the choices take the nearest. */
constexpr int swellRiseBeatsForLength (int lengthIndex) noexcept
{
    const int last = (int) swellRiseBeatsByLength.size() - 1;
    return swellRiseBeatsByLength[(size_t) std::clamp (lengthIndex, 0, last)];
}
