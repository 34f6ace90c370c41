#pragma once

namespace odachron
{

/** Makes sure the X server has the six window-manager atoms (WM_PROTOCOLS, WM_STATE and four
    more) that JUCE's X11 layer sends with every window it creates, and that JUCE's own table of
    them is filled in.

    JUCE looks these atoms up once, when it first connects to the display, and only if they
    already exist. An X server without a window manager has none of them, so JUCE would create
    our windows with atom 0; a host that keeps Xlib's default error handler then ends on the
    first BadAtom. Call this on the message thread before the editor's window is made. Does
    nothing without a display, and nothing when the atoms are already in place. */
void ensureWindowManagerAtoms();

} // namespace odachron
