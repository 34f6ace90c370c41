/*
 * Declares the tile that drags out a file it gets from a callback; its owner sets the name and
 * colour it paints, then repaints it.
 */
#pragma once

#include "editor/KitEditor.h"
#include "editor/Palette.h"

#include <functional>

namespace odachron
{

/** Drag the selected pad's hit out of the editor as a WAV file. */
class KitEditor::DragTile : public juce::Component, public juce::SettableTooltipClient
{
public:
    using FileProvider = std::function<juce::File()>;

    explicit DragTile (FileProvider fileProvider);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    FileProvider fileProvider;
    juce::String padName;
    juce::Colour padColour { Palette::text };
    // True from just before the system drag starts until it ends or the mouse button goes up.
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTile)
};

} // namespace odachron
