#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace odachron
{

/** Sets how many times a second JUCE repaints one of its windows. On Linux each window has a
    timer that paints what changed since its last tick and calls the window's vblank listeners;
    JUCE runs it at the refresh rate of the display the window is on (100 Hz when the display
    reports none) and has no call to change it. timesPerSecond 0 gives the window that rate
    again; windowRepaintsStopped stops the timer, and then only paintWindowNow paints the
    window. JUCE sets the display's rate again by itself whenever the window's bounds change.
    Returns false where nothing could be set (not an X11 window of this JUCE). Message thread
    only. */
bool setWindowRepaintRate (juce::ComponentPeer& peer, int timesPerSecond);

constexpr int windowRepaintsStopped = -1;

/** Paints what is waiting to be painted in the window now, as its repaint tick does. */
void paintWindowNow (juce::ComponentPeer& peer);

} // namespace odachron
