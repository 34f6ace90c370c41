#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace odachron
{

/** As juce::CallOutBox::launchAsynchronously on the desktop, pointing at anchor, but drawn at
    the scale the anchor is drawn at (the editor's zoom times the host's scale), as JUCE's own
    menus and alert windows are: the box owns content and deletes itself when dismissed. */
juce::CallOutBox& launchScaledCallOutBox (std::unique_ptr<juce::Component> content, juce::Component& anchor);

} // namespace odachron
