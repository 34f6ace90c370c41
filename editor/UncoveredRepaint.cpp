/*
 * Watches a window and, when it is hidden or is deleted while visible, posts a repaint of the
 * screen area it held to the windows lying there.
 */
#include "editor/UncoveredRepaint.h"

namespace
{
    void repaintWindowsUnder (juce::Rectangle<int> screenArea)
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            auto& window = juce::ComponentPeer::getPeer (i)->getComponent();
            // At scale 1, a 400 x 300 window at (100, 100) under an area starting at (450, 350)
            // repaints at most 50 x 50, from its own (350, 250).
            const auto covered = window.getLocalArea (nullptr, screenArea).getIntersection (window.getLocalBounds());
            if (! covered.isEmpty())
                window.repaint (covered);
        }
    }

    /** Lives as long as the window it watches. */
    class UncoverWatch : private juce::ComponentListener
    {
    public:
        explicit UncoverWatch (juce::Component& w) : window (w) { window.addComponentListener (this); }

    private:
        void componentVisibilityChanged (juce::Component&) override
        {
            if (! window.isVisible())
                repaintSoon();
        }

        void componentBeingDeleted (juce::Component&) override
        {
            // A window hidden earlier has already posted its repaint.
            if (window.isVisible())
                repaintSoon();
            window.removeComponentListener (this);
            delete this;
        }

        // The bounds are copied now, as the window may no longer exist when the message runs.
        void repaintSoon()
        {
            // Posted, so that it runs after the closing window's native window is gone.
            juce::MessageManager::callAsync ([area = window.getScreenBounds()] { repaintWindowsUnder (area); });
        }

        juce::Component& window;
    };
}

void repaintWhatItCoversWhenItCloses (juce::Component& window)
{
    // Nothing holds the watch: it deletes itself in componentBeingDeleted().
    new UncoverWatch (window);
}
