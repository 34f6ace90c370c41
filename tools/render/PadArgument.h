#pragma once

#include "kit/plugin/KitDefinition.h"

#include <optional>

/** The pad a command-line argument names: its index (0 is the first), its name or its id,
    ignoring case; nullopt when no pad matches. */
std::optional<int> findPad (const KitDefinition& kit, const juce::String& text);
