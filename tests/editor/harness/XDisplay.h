#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The X server side of window tests.

    JUCE's X11 layer looks up the window-manager atoms (WM_PROTOCOLS, WM_STATE and four more)
    only if they already exist. A bare Xvfb without a window manager has none of them, so JUCE
    would pass atom 0 to the server, and Xlib's default error handler ends the program. */
namespace guiTest
{
    /** Without a DISPLAY this does nothing. Otherwise it opens a second connection to the
        display, creates the six atoms there and keeps that connection open for the program's
        life (the server forgets atoms when its last client leaves), and installs an X error
        handler that records errors instead of exiting. Call it before anything touches
        juce::Desktop: a look and feel, the displays, the first window. */
    void prepareXDisplay();

    /** True when DISPLAY names a display. */
    bool displayWanted();

    /** True when prepareXDisplay found a display, so real windows can be opened. */
    bool hasXDisplay();

    /** The X errors recorded since the start or the last clearXErrors(), one line each. */
    juce::StringArray recordedXErrors();
    void clearXErrors();

    /** How many windows the X server has, counting every level below the root. */
    int countXWindows();

    /** The viewable windows below the native window of top (a component on the desktop) that
        another X client created: a hosted plug-in's own windows, as (x, y, width, height) with
        x and y relative to their parent. */
    juce::Array<juce::Rectangle<int>> foreignWindowsBelow (juce::Component& top);

    /** The viewable windows right below the root (every client's top-level windows, as a
        window manager would frame them), as they lie on the screen. */
    juce::Array<juce::Rectangle<int>> viewableTopLevelWindows();

    /** Does to the native window of top (a component on the desktop) what a window manager does
        when it minimises the window (WM_STATE Iconic, then unmapped) or restores it (mapped, then
        WM_STATE Normal). */
    void setMinimisedAsAWindowManagerWould (juce::Component& top, bool minimised);

    /** Moves the real X pointer to a point of the screen. */
    void movePointerTo (juce::Point<int> screenPoint);

    /** The screen's pixels in area (screen coordinates), read back from the X server; an empty
        image without a display. */
    juce::Image grabScreen (juce::Rectangle<int> area);
}
