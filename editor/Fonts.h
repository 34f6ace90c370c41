#pragma once

#include <juce_graphics/juce_graphics.h>

/** The default typeface at height px in the style "Bold" or "Regular" (anything else reads as
    "Regular"). */
juce::Font makeFont (const juce::String& style, float height);
