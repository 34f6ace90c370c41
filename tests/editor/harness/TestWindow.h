#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace odachron
{

namespace guiTest
{
    /** A real top-level X window holding one component at its top left, sized to it (as drawn,
        with its transform) and following its size, as a host holds an editor. The content stays owned by the caller and is taken out of the window
        when this is destroyed. */
    class TestWindow
    {
    public:
        explicit TestWindow (juce::Component& content);
        ~TestWindow();

        /** Puts the window on the screen, in front, and waits until the screen shows what the
            content draws. False when that did not happen within timeoutMs. */
        bool showAndWait (int timeoutMs = 5000);

        /** Takes the window off the screen (closing its native window). */
        void close();

        juce::Component& frame() { return window; }
        juce::ComponentPeer* peer() const { return window.getPeer(); }

        /** Mouse input to a component in this window (see harness/Mouse.h). */
        void click (juce::Component& target, juce::Point<int> localPoint);
        void click (juce::Component& target);
        void mouseDown (juce::Component& target, juce::Point<int> localPoint);
        void mouseUp (juce::Component& target, juce::Point<int> localPoint);

    private:
        struct Frame : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
            void childBoundsChanged (juce::Component* child) override;
        };

        juce::Component& content;
        Frame window;
    };

    /** Waits until component is on the screen as it draws itself (for windows the code under
        test opens: dialogs, menus, call-out boxes). */
    bool waitUntilOnScreen (juce::Component& component, int timeoutMs = 5000);

    /** True when the screen shows the component as its snapshot draws it, to within share of
        its pixels (a caret or a running flash may differ). After a window that covered it has
        closed, repaint the component first: on a quiet server JUCE can leave the expose event
        in Xlib's queue unread, and the screen keeps the closed window's pixels. */
    bool screenShows (juce::Component& component, float share = 0.99f);
}

} // namespace odachron
