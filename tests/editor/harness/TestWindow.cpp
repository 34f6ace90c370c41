#include "harness/TestWindow.h"

#include "harness/MessageLoop.h"
#include "harness/Mouse.h"
#include "harness/XDisplay.h"

namespace odachron
{

namespace guiTest
{
    TestWindow::TestWindow (juce::Component& c) : content (c)
    {
        window.setOpaque (true);
        window.addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        window.childBoundsChanged (&content);
    }

    void TestWindow::Frame::childBoundsChanged (juce::Component* child)
    {
        const auto drawn = child->getBoundsInParent();
        setSize (juce::jmax (1, drawn.getRight()), juce::jmax (1, drawn.getBottom()));
    }

    TestWindow::~TestWindow()
    {
        // Content first, while the window is still on the screen: hosted plug-in views (JUCE's
        // XEmbedComponent) crash when they lose focus after their window's peer is gone. The
        // content may be deleted already (a host deletes the editor first), so only the window
        // is asked whether it still holds it.
        if (window.getIndexOfChildComponent (&content) >= 0)
            window.removeChildComponent (&content);
        close();
    }

    bool TestWindow::showAndWait (int timeoutMs)
    {
        if (! window.isOnDesktop())
            window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible (true);
        // Without a window manager nothing gives the window focus, and without focus JUCE shows
        // no tooltips.
        window.toFront (true);
        return runMessageLoopUntil ([this] { return window.isShowing() && screenShows (window); }, timeoutMs);
    }

    void TestWindow::close()
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void TestWindow::click (juce::Component& target, juce::Point<int> localPoint) { guiTest::click (target, localPoint); }
    void TestWindow::click (juce::Component& target) { guiTest::click (target); }
    void TestWindow::mouseDown (juce::Component& target, juce::Point<int> localPoint) { guiTest::mouseDown (target, localPoint); }
    void TestWindow::mouseUp (juce::Component& target, juce::Point<int> localPoint) { guiTest::mouseUp (target, localPoint); }

    bool waitUntilOnScreen (juce::Component& component, int timeoutMs)
    {
        juce::Component::SafePointer<juce::Component> alive (&component);
        return runMessageLoopUntil ([&] { return alive != nullptr && screenShows (*alive); }, timeoutMs);
    }

    bool screenShows (juce::Component& component, float share)
    {
        if (! component.isShowing())
            return false;
        // A window larger than the screen (the editor at a high zoom) is compared where it shows.
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        const auto visible = component.getScreenBounds().getIntersection (screen);
        const auto onScreen = grabScreen (visible);
        const auto drawn = component.createComponentSnapshot (component.getLocalArea (nullptr, visible), true, 1.0f);
        if (! onScreen.isValid() || onScreen.getBounds() != drawn.getBounds())
            return false;

        const juce::Image::BitmapData a (onScreen, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (drawn, juce::Image::BitmapData::readOnly);
        juce::int64 same = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                same += a.getPixelColour (x, y).withAlpha (1.0f) == b.getPixelColour (x, y).withAlpha (1.0f) ? 1 : 0;
        return (float) same >= share * (float) a.width * (float) a.height;
    }
}

} // namespace odachron
