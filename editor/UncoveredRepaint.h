#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** When window (a menu, dialog or other window of ours on the desktop) is hidden or deleted,
    every other window of ours it lay over paints the area it covered again, once it has gone.
    JUCE repaints a window when the X server reports it uncovered, but can read that report late
    (it may sit in Xlib's queue until more events arrive); without a window manager the window
    then shows the closed one's last image for seconds. Message thread only. */
void repaintWhatItCoversWhenItCloses (juce::Component& window);
