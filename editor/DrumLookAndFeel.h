#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's V4 widgets in the editor's palette, with knobs drawn as a track, a value arc and a
    pointer. Every menu drawn with it (combo boxes, the preset and zoom menus) has the windows it
    lay over paint what it covered when it closes. */
class DrumLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DrumLookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    void preparePopupMenuWindow (juce::Component& menuWindow) override;
};
