#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace odachron
{

/** Mouse input for tests, sent through the peer of the window that holds the target, as the X
    event handler sends it: the event reaches whatever lies on top at that point, and modal
    windows block it as they would block the user. */
namespace guiTest
{
    void mouseMove (juce::Component& target, juce::Point<int> localPoint);
    void mouseDown (juce::Component& target, juce::Point<int> localPoint);
    void mouseUp (juce::Component& target, juce::Point<int> localPoint);
    /** The mouse moved to localPoint with the left button held (after a mouseDown). */
    void mouseDrag (juce::Component& target, juce::Point<int> localPoint);

    /** Press and release at localPoint, or at the centre of target. */
    void click (juce::Component& target, juce::Point<int> localPoint);
    void click (juce::Component& target);
}

} // namespace odachron
