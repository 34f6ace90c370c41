#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's one colour scheme; every editor component draws with these. */
namespace Palette
{
    inline const juce::Colour background { 0xff14161bu };
    inline const juce::Colour panel { 0xff1c1f26u };
    inline const juce::Colour control { 0xff252932u };
    inline const juce::Colour grid { 0xff2b303au };
    inline const juce::Colour outline { 0xff3a404cu };
    inline const juce::Colour textDim { 0xff8a93a3u };
    inline const juce::Colour text { 0xffe6e9efu };
    inline const juce::Colour warning { 0xffff6b6bu };
    inline const juce::Colour violet { 0xffb08cffu };
    inline const juce::Colour pink { 0xffff5e8au };
    inline const juce::Colour cyan { 0xff39c6f4u };
}

/** The default typeface at height px in the style "Bold" or "Regular" (anything else reads as
    "Regular"). */
inline juce::Font makeFont (const juce::String& style, float height)
{
    // JUCE 7 has no FontOptions: the style flags of the Font constructor give the same face.
    return juce::Font (height, style == "Bold" ? juce::Font::bold : juce::Font::plain);
}
