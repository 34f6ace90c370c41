#include "harness/Mouse.h"

namespace odachron
{

namespace guiTest
{
    namespace
    {
        void send (juce::Component& target, juce::Point<int> localPoint, juce::ModifierKeys buttons)
        {
            auto* peer = target.getPeer();
            if (peer == nullptr)
                return;
            // A peer's positions are its window's: the component's own coordinates times the
            // scale it is drawn at on the desktop (a zoomed editor's call-out boxes are drawn at
            // the editor's zoom).
            auto& window = peer->getComponent();
            const auto position = window.getLocalPoint (&target, localPoint).toFloat() * window.getDesktopScaleFactor();
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        }
    }

    void mouseMove (juce::Component& target, juce::Point<int> localPoint)
    {
        send (target, localPoint, {});
    }

    void mouseDown (juce::Component& target, juce::Point<int> localPoint)
    {
        mouseMove (target, localPoint);
        send (target, localPoint, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    void mouseDrag (juce::Component& target, juce::Point<int> localPoint)
    {
        send (target, localPoint, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    void mouseUp (juce::Component& target, juce::Point<int> localPoint)
    {
        send (target, localPoint, {});
    }

    void click (juce::Component& target, juce::Point<int> localPoint)
    {
        // The target may delete itself (or its window) when clicked.
        juce::Component::SafePointer<juce::Component> alive (&target);
        mouseDown (target, localPoint);
        if (alive != nullptr)
            mouseUp (*alive, localPoint);
    }

    void click (juce::Component& target)
    {
        click (target, target.getLocalBounds().getCentre());
    }
}

} // namespace odachron
