#include "editor/Fonts.h"

juce::Font makeFont (const juce::String& style, float height)
{
    // JUCE 7 has no FontOptions: the style flags of the Font constructor give the same face.
    return juce::Font (height, style == "Bold" ? juce::Font::bold : juce::Font::plain);
}
